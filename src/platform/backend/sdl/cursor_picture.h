// The window system's 32 x 32 cursor pictures as SDL cursors, scaled with the screen.
#pragma once

#include <SDL.h>

#include <map>
#include <utility>

#include "platform/win.h"

namespace backend {

class CursorPictures {
public:
    CursorPictures() = default;
    CursorPictures(const CursorPictures&) = delete;
    CursorPictures& operator=(const CursorPictures&) = delete;
    ~CursorPictures() { Clear(); }

    // Frees every cursor made (before SDL goes away).
    void Clear();

    // Shows `cursor` drawn `scale` times as large; nullptr hides the cursor.
    void Show(HCURSOR cursor, int scale);
    // Shows the last cursor again at a new scale.
    void Rescale(int scale) { Show(current_, scale); }

private:
    SDL_Cursor* Make(HCURSOR cursor, int scale);

    std::map<std::pair<HCURSOR, int>, SDL_Cursor*> made_;
    HCURSOR current_ = nullptr;
};

}  // namespace backend
