// The window system's 32 x 32 cursor pictures as SDL cursors, scaled with the screen.
#pragma once

#include <SDL.h>

#include <optional>
#include <vector>

#include "platform/backend/cursor_image.h"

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
    void Show(const CursorImage* cursor, int scale);
    // Shows the last cursor again at a new scale.
    void Rescale(int scale) { Show(current_ ? &*current_ : nullptr, scale); }

private:
    struct Made {
        CursorImage image;
        int scale = 0;
        SDL_Cursor* cursor = nullptr;
    };
    static SDL_Cursor* Make(const CursorImage& image, int scale);

    // A game shows a dozen pictures at most: a list is enough.
    std::vector<Made> made_;
    std::optional<CursorImage> current_;
};

}  // namespace backend
