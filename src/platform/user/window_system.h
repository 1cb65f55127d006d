// Everything the window system remembers between calls (windows, classes,
// the message queue, timers, focus, input, menus, cursors, the screen) lives
// in one WindowSystem. main makes one for the run; a test makes its own to
// start from nothing, and the one before comes back when it goes. Each file
// keeps the part it is in charge of, declared beside the code that uses it.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace user {

// One file's share of the state.
struct SystemPart {
    virtual ~SystemPart() = default;
};

class WindowSystem {
public:
    WindowSystem();  // the one in use until it goes
    ~WindowSystem();
    WindowSystem(const WindowSystem&) = delete;
    WindowSystem& operator=(const WindowSystem&) = delete;

    // The part of kind P, made empty on first use.
    template <class P>
    P& Part() {
        const std::size_t i = IndexOf<P>();
        if (i >= parts_.size()) parts_.resize(i + 1);
        if (!parts_[i]) parts_[i] = std::make_unique<P>();
        return static_cast<P&>(*parts_[i]);
    }

private:
    // Each kind of part gets its place once for the whole program.
    template <class P>
    static std::size_t IndexOf() {
        static const std::size_t index = NewIndex();
        return index;
    }
    static std::size_t NewIndex();

    std::vector<std::unique_ptr<SystemPart>> parts_;
    WindowSystem* previous_;
};

// The window system in use. A program that makes none (a tool, a test that
// needs no fresh start) gets one on first use, kept to the end.
WindowSystem& System();

}  // namespace user
