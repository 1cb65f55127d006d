#include "platform/backend/sdl/cursor_picture.h"

#include <cstring>
#include <vector>

namespace backend {

void CursorPictures::Clear() {
    for (auto& [key, made] : made_)
        if (made.cursor) SDL_FreeCursor(made.cursor);
    made_.clear();
}

// Our masks say screen = (screen AND and) XOR xor. SDL's 1-bit cursors say:
// mask 0 data 0 transparent, 1/1 black, 1/0 white, 0/1 inverted where the
// system can (black where it cannot). So mask = NOT and, data = NOT (and XOR xor).
SDL_Cursor* CursorPictures::Make(const user::CursorImage& image, int scale) {
    const int side = 32 * scale;
    const int rowBytes = side / 8;
    std::vector<Uint8> data(static_cast<std::size_t>(rowBytes) * side);
    std::vector<Uint8> mask(data.size());
    for (int y = 0; y < side; ++y) {
        const std::uint32_t andRow = image.andMask[y / scale];
        const std::uint32_t xorRow = image.xorMask[y / scale];
        for (int x = 0; x < side; ++x) {
            const std::uint32_t bit = 1u << (31 - x / scale);
            const bool andBit = andRow & bit, xorBit = xorRow & bit;
            const std::size_t at = static_cast<std::size_t>(y) * rowBytes + x / 8;
            const Uint8 pixel = static_cast<Uint8>(0x80 >> (x % 8));
            if (!andBit) mask[at] |= pixel;
            if (andBit == xorBit) data[at] |= pixel;
        }
    }
    return SDL_CreateCursor(data.data(), mask.data(), side, side, image.hotX * scale, image.hotY * scale);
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
