#include "platform/backend/sdl/cursor_picture.h"

#include <cstring>

#include "platform/backend/sdl/cursor_bits.h"

namespace backend {

void CursorPictures::Clear() {
    for (auto& [key, made] : made_)
        if (made.cursor) SDL_FreeCursor(made.cursor);
    made_.clear();
}

SDL_Cursor* CursorPictures::Make(const user::CursorImage& image, int scale) {
    CursorBits bits = SdlCursorBits(image, scale);
    return SDL_CreateCursor(bits.data.data(), bits.mask.data(), bits.side, bits.side, bits.hotX, bits.hotY);
}

void CursorPictures::Show(HCURSOR cursor, int scale) {
    current_ = cursor;
    user::CursorImage image;
    if (!user::GetCursorImage(cursor, &image)) {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    Made& made = made_[std::make_pair(cursor, scale)];
    if (made.cursor == nullptr || std::memcmp(&made.image, &image, sizeof image) != 0) {
        if (made.cursor) SDL_FreeCursor(made.cursor);
        made.image = image;
        made.cursor = Make(image, scale);
    }
    if (made.cursor == nullptr) {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    SDL_SetCursor(made.cursor);
    SDL_ShowCursor(SDL_ENABLE);
}

}  // namespace backend
