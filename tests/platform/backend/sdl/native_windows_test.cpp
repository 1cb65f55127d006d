// The game's windows as SDL windows of their own, on SDL's dummy video
// driver: where they stand, their pixels, points and moves between the
// desktop's pixels and the game's screen.
#include "platform/backend/sdl/native_windows.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace backend {
namespace {

class NativeWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        main.Resize(20, 10, 0x000080);
        main.Row(3)[4] = 0xFF0000;
        next.Resize(6, 8, 0x00FF00);
    }
    void TearDown() override {
        natives.reset();
        SDL_Quit();
    }

    TopLevel Main() const {
        TopLevel t;
        t.id = 1;
        t.rect = RECT{8, 5, 28, 15};
        t.drag = RECT{2, 0, 18, 3};
        t.active = true;
        t.pixels = &main;
        t.title = "Floxar";
        return t;
    }
    TopLevel Next() const {
        TopLevel t;
        t.id = 2;
        t.owner = 1;
        t.kind = TopLevel::Kind::Owned;
        t.rect = RECT{28, 5, 34, 13};
        t.pixels = &next;
        t.title = "Next";
        return t;
    }
    // The SDL window showing the game's window `id`.
    static SDL_Window* Shown(const NativeWindows& n, std::uint32_t id) {
        for (Uint32 sdl = 1; sdl < 64; ++sdl)
            if (n.IdOf(sdl) == id) return SDL_GetWindowFromID(sdl);
        return nullptr;
    }
    static std::uint32_t Pixel(SDL_Window* w, int x, int y) {
        SDL_Surface* s = SDL_GetWindowSurface(w);
        const Uint32 p = static_cast<const Uint32*>(s->pixels)[y * s->pitch / 4 + x];
        Uint8 r, g, b;
        SDL_GetRGB(p, s->format, &r, &g, &b);
        return static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 | b;
    }

    gdi::Surface main, next;
    std::unique_ptr<NativeWindows> natives = std::make_unique<NativeWindows>(SDL_Rect{100, 40, 1920, 1080}, 3);
};

TEST_F(NativeWindowsTest, EachWindowStandsAtItsPlaceTimesTheScaleWithItsPixelsInBlocks) {
    EXPECT_EQ(natives->ScreenSize().width, 640);
    EXPECT_EQ(natives->ScreenSize().height, 360);
    natives->Present({Main(), Next()}, {});
    SDL_Window* m = Shown(*natives, 1);
    SDL_Window* n = Shown(*natives, 2);
    ASSERT_NE(m, nullptr);
    ASSERT_NE(n, nullptr);
    int x, y, w, h;
    SDL_GetWindowPosition(m, &x, &y);
    SDL_GetWindowSize(m, &w, &h);
    EXPECT_EQ(x, 100 + 8 * 3);
    EXPECT_EQ(y, 40 + 5 * 3);
    EXPECT_EQ(w, 60);
    EXPECT_EQ(h, 30);
    EXPECT_TRUE(SDL_GetWindowFlags(m) & SDL_WINDOW_BORDERLESS);
    EXPECT_FALSE(SDL_GetWindowFlags(m) & SDL_WINDOW_SKIP_TASKBAR);
    EXPECT_TRUE(SDL_GetWindowFlags(n) & SDL_WINDOW_SKIP_TASKBAR) << "only the main window stands in the task bar";
    EXPECT_FALSE(SDL_GetWindowFlags(m) & SDL_WINDOW_HIDDEN) << "shown with its first picture";
    for (int dy = 0; dy < 3; ++dy)
        for (int dx = 0; dx < 3; ++dx) EXPECT_EQ(Pixel(m, 4 * 3 + dx, 3 * 3 + dy), 0xFF0000u);
    EXPECT_EQ(Pixel(m, 4 * 3 + 3, 3 * 3), 0x000080u);
    EXPECT_EQ(Pixel(n, 17, 23), 0x00FF00u);

    // A change inside the dirty rectangle is sent; the rest of the window is kept.
    main.Row(0)[0] = 0xFFFFFF;
    natives->Present({Main(), Next()}, {RECT{8, 5, 9, 6}});
    EXPECT_EQ(Pixel(m, 2, 2), 0xFFFFFFu);

    // A window no longer in the list is gone from the screen at once, and
    // from SDL at the next present.
    SDL_Window* wasNext = n;
    natives->Present({Main()}, {});
    EXPECT_EQ(Shown(*natives, 2), nullptr);
    EXPECT_TRUE(SDL_GetWindowFlags(wasNext) & SDL_WINDOW_HIDDEN);
    const Uint32 nextId = SDL_GetWindowID(wasNext);
    natives->Present({Main()}, {});
    EXPECT_EQ(SDL_GetWindowFromID(nextId), nullptr);
}

TEST_F(NativeWindowsTest, PointsMovesAndTheCaptionAreTheGamesOwn) {
    natives->Present({Main(), Next()}, {});
    SDL_Window* m = Shown(*natives, 1);
    const Uint32 id = SDL_GetWindowID(m);
    const auto p = natives->ScreenPoint(id, 5, 7);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->x, 8 + 1);
    EXPECT_EQ(p->y, 5 + 2);
    EXPECT_EQ(natives->ScreenPoint(id, -1, 0)->x, 7) << "a point left of the window (a drag) is left of it on the screen";
    EXPECT_FALSE(natives->ScreenPoint(999, 0, 0)) << "none of ours";

    // Where it stands is no news; where the window manager put it is, on the screen's grid.
    EXPECT_FALSE(natives->Moved(id));
    SDL_SetWindowPosition(m, 100 - 7, 40 + 31);
    const auto moved = natives->Moved(id);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->x, -3);
    EXPECT_EQ(moved->y, 10);
    EXPECT_FALSE(natives->Moved(id)) << "told once";
    // The game taking the move puts nothing back: the window stays where the manager left it.
    TopLevel t = Main();
    t.rect = RECT{-3, 10, 17, 20};
    natives->Present({t, Next()}, {});
    int x, y;
    SDL_GetWindowPosition(m, &x, &y);
    EXPECT_EQ(x, 93);
    EXPECT_EQ(y, 71);

    EXPECT_TRUE(natives->Drags(m, SDL_Point{2 * 3, 1}));
    EXPECT_FALSE(natives->Drags(m, SDL_Point{1 * 3, 1})) << "the system menu's box is pressed, not dragged";
    EXPECT_FALSE(natives->Drags(m, SDL_Point{6, 3 * 3})) << "below the caption";
    t.enabled = false;
    natives->Present({t, Next()}, {});
    EXPECT_FALSE(natives->Drags(m, SDL_Point{2 * 3, 1})) << "a window a dialog holds does not move";
}

}  // namespace
}  // namespace backend
