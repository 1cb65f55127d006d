/*
 * Keeps window systems as a chain: a new one becomes current, and its destruction restores the one
 * before. System() makes a lasting one when none exists.
 */
#include "platform/user/window_system.h"

namespace user {
namespace {
WindowSystem* current = nullptr;
}

WindowSystem::WindowSystem() : previous_(current) { current = this; }

WindowSystem::~WindowSystem() {
    if (current == this) current = previous_;
}

std::size_t WindowSystem::NewIndex() {
    static std::size_t next = 0;
    return next++;
}

WindowSystem& System() {
    if (current == nullptr) {
        static WindowSystem firstUse;
        return firstUse;
    }
    return *current;
}

}  // namespace user
