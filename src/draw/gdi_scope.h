// Device contexts, selections and drawing objects that give back what they
// took when they go out of scope. They go in the reverse order of their
// making, so a function that declares them in the order it creates and
// selects restores and deletes in the order the drawing code always has:
// selections first, newest first, then the contexts, then the objects.
#pragma once

#include "platform/win.h"

// A window's display context, released on leaving.
class WindowDC {
public:
    explicit WindowDC(HWND w) : w_(w), dc_(GetDC(w)) {}
    ~WindowDC() {
        if (dc_) ReleaseDC(w_, dc_);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;

    operator HDC() const { return dc_; }

private:
    HWND w_;
    HDC dc_;
};

// A memory context compatible with another, deleted on leaving.
class MemoryDC {
public:
    explicit MemoryDC(HDC like) : dc_(CreateCompatibleDC(like)) {}
    ~MemoryDC() {
        if (dc_) DeleteDC(dc_);
    }
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;

    operator HDC() const { return dc_; }

private:
    HDC dc_;
};

// An object selected into a context; what it displaced goes back on leaving.
// False when there was nothing to select or the selection failed, and then
// nothing is put back.
class Selection {
public:
    Selection(HDC dc, HGDIOBJ object) : dc_(dc), displaced_(object ? SelectObject(dc, object) : nullptr) {}
    ~Selection() {
        if (displaced_) SelectObject(dc_, displaced_);
    }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

    explicit operator bool() const { return displaced_ != nullptr; }

private:
    HDC dc_;
    HGDIOBJ displaced_;
};

// A bitmap, pen, brush or region of our own making, deleted on leaving.
class OwnedObject {
public:
    explicit OwnedObject(HGDIOBJ h) : h_(h) {}
    ~OwnedObject() {
        if (h_) DeleteObject(h_);
    }
    OwnedObject(const OwnedObject&) = delete;
    OwnedObject& operator=(const OwnedObject&) = delete;

    operator HGDIOBJ() const { return h_; }

private:
    HGDIOBJ h_;
};
