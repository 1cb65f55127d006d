// The window system's 32 x 32 cursor pictures as SDL cursors, scaled with the screen.
#pragma once

#include <SDL.h>

#include <map>
#include <utility>

#include "platform/user/screen.h"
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
    struct Made {
        user::CursorImage image;  // what it was made from: a handle may be reused for another picture
        SDL_Cursor* cursor = nullptr;
    };
    static SDL_Cursor* Make(const user::CursorImage& image, int scale);

    std::map<std::pair<HCURSOR, int>, Made> made_;
    HCURSOR current_ = nullptr;
};

}  // namespace backend
