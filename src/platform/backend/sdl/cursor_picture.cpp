/*
 * Keeps one SDL cursor for each picture and scale shown, so that showing it again needs no new
 * conversion; Show fills the list and Clear frees it.
 */
#include "platform/backend/sdl/cursor_picture.h"

#include <algorithm>
#include <cstring>

#include "platform/backend/sdl/cursor_bits.h"

namespace backend {

void CursorPictures::Clear() {
    for (Made& made : made_)
        if (made.cursor) SDL_FreeCursor(made.cursor);
    made_.clear();
}

SDL_Cursor* CursorPictures::Make(const CursorImage& image, int scale) {
    CursorBits bits = SdlCursorBits(image, scale);
    return SDL_CreateCursor(bits.data.data(), bits.mask.data(), bits.side, bits.side, bits.hotX, bits.hotY);
}

void CursorPictures::Show(const CursorImage* cursor, int scale) {
    if (cursor == nullptr) {
        current_.reset();
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    // Stored before the cursor is made, so Rescale can try this picture at another scale even if
    // SDL refuses it at this one.
    current_ = *cursor;
    auto same = [&](const Made& m) { return m.scale == scale && std::memcmp(&m.image, cursor, sizeof *cursor) == 0; };
    auto it = std::find_if(made_.begin(), made_.end(), same);
    // A null result is kept too: the same picture and scale then hides the cursor without another
    // try until Clear.
    if (it == made_.end()) it = made_.insert(made_.end(), Made{*cursor, scale, Make(*cursor, scale)});
    const Made& made = *it;
    if (made.cursor == nullptr) {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    SDL_SetCursor(made.cursor);
    SDL_ShowCursor(SDL_ENABLE);
}

}  // namespace backend
