/*
 * Copies the resources the program registers into one process-wide registry, keyed by id within
 * each kind, and looks them up again. Menu and dialog items hold bare pointers to their texts, so
 * Keep stores each text beside the items that point at it. Registering an id again replaces what
 * it had.
 */
#include "platform/kernel/resources.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

namespace kernel {
namespace {

// Keeps a copy of text alive in texts and returns where it lives (nullptr stays nullptr).
LPCSTR Keep(std::deque<std::string>& texts, LPCSTR text) {
    if (!text) return nullptr;
    // Adding at the end of a deque leaves its other strings where they are, so pointers handed out
    // earlier stay good.
    return texts.emplace_back(text).c_str();
}

struct MenuResource {
    std::deque<std::string> texts;
    std::vector<MENUITEMTEMPLATE> items;
};

struct Registry {
    std::map<int, std::unique_ptr<MenuResource>> menus;
    std::map<int, std::vector<ACCEL>> accelerators;
    std::map<int, std::unique_ptr<DialogResource>> dialogs;
    std::map<int, std::string> strings;
};

// Built on the first call, so registrations made while other static objects are being set up find
// it ready.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

// Gives a pointer to the mapped value itself; for menus and dialogs that is the unique_ptr, which
// the callers unwrap.
template <typename Map>
auto* Find(Map& map, int id) {
    auto it = map.find(id);
    return it == map.end() ? nullptr : &it->second;
}

}  // namespace

DialogResource::DialogResource(const DLGTEMPLATE& tmpl) : template_(tmpl) {
    items_.reserve(tmpl.items.size());
    for (const DLGITEMTEMPLATE& item : tmpl.items) {
        DLGITEMTEMPLATE copy = item;
        copy.className = Keep(texts_, item.className);
        copy.text = Keep(texts_, item.text);
        items_.push_back(copy);
    }
    template_.caption = Keep(texts_, tmpl.caption);
    template_.faceName = Keep(texts_, tmpl.faceName);
    // This waits until the loop has filled items_, so that the template shows the copied items
    // instead of the caller's.
    template_.items = items_;
}

const std::vector<MENUITEMTEMPLATE>* FindMenuResource(int id) {
    auto* found = Find(TheRegistry().menus, id);
    return found ? &(*found)->items : nullptr;
}

const std::vector<ACCEL>* FindAcceleratorResource(int id) { return Find(TheRegistry().accelerators, id); }

const DialogResource* FindDialogResource(int id) {
    auto* found = Find(TheRegistry().dialogs, id);
    return found ? found->get() : nullptr;
}

const std::string* FindStringResource(int id) { return Find(TheRegistry().strings, id); }

}  // namespace kernel

void RegisterMenuResource(int id, std::span<const MENUITEMTEMPLATE> items) {
    // The new menu is complete before it takes the old one's place, so items that point into the
    // old one can still be copied.
    auto menu = std::make_unique<kernel::MenuResource>();
    menu->items.reserve(items.size());
    for (const MENUITEMTEMPLATE& item : items) menu->items.push_back({item.flags, item.id, kernel::Keep(menu->texts, item.text)});
    kernel::TheRegistry().menus[id] = std::move(menu);
}

void RegisterAcceleratorResource(int id, std::span<const ACCEL> entries) {
    kernel::TheRegistry().accelerators[id].assign(entries.begin(), entries.end());
}

void RegisterDialogResource(int id, const DLGTEMPLATE& tmpl) {
    kernel::TheRegistry().dialogs[id] = std::make_unique<kernel::DialogResource>(tmpl);
}

void RegisterStringResource(int id, LPCSTR text) { kernel::TheRegistry().strings[id] = text ? text : ""; }

int LoadString(HINSTANCE, int id, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    const std::string* text = kernel::FindStringResource(id);
    // One place is kept for the terminator: "Hello" with size 4 copies 3 characters, stores "Hel"
    // and returns 3. An unknown id gives an empty string and 0.
    std::size_t n = text ? std::min(text->size(), static_cast<std::size_t>(size - 1)) : 0;
    if (n) std::memcpy(buffer, text->data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}
