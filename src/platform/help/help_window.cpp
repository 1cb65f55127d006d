// WinHelp and the help window: one top-level window of its own showing one
// topic of a help file at a time, word-wrapped, with green underlined links,
// a scroll bar, and the buttons Index and Back. Every request reuses the open
// window; HELP_QUIT closes it.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/inspect.h"
#include "platform/help/help_file.h"
#include "platform/user/label_text.h"
#include "platform/user/controls/system_classes.h"

namespace help {

namespace {

constexpr LPCSTR kHelpClass = "#help";
constexpr int kWidth = 400;
constexpr int kHeight = 320;
// The separator line takes row 30 itself, so the scroll bar starts at row 31 and the text 4 pixels
// below that.
constexpr int kButtonBar = 30;  // the buttons' strip, a line under it
constexpr int kScrollWidth = 16;
constexpr int kMargin = 8;
constexpr int kIndexButton = 1;
constexpr int kBackButton = 2;
constexpr COLORREF kLinkColour = RGB(0, 128, 0);

// One word, or one space inside a link, or a whole line of the title. x and y count from the top
// left of the text area before scrolling; Paint and Click both add the area's corner and subtract
// the offset.
struct Piece {
    int x, y, width;
    std::string text;
    int link;
    bool title;
};

// All state of the one help window. A null window means that none is open. pieces and
// contentHeight are derived from the file, the topic and the window's width, so Layout must run
// again after the topic changes. bodyFont belongs to the viewer and is deleted on WM_DESTROY.
struct Viewer {
    HWND window = nullptr;
    std::string path;
    File file;
    int topic = kIndexContext;
    std::vector<int> history;
    int offset = 0;  // pixels scrolled
    int contentHeight = 0;
    std::vector<Piece> pieces;
    HFONT bodyFont = nullptr;
};

Viewer g_viewer;

// For a client area of 390 by 290 this gives (8, 35) to (366, 286): the margin on the left, and
// the scroll bar plus a margin kept free on the right.
RECT TextArea(HWND w) {
    RECT c{};
    GetClientRect(w, &c);
    return RECT{kMargin, kButtonBar + 1 + 4, c.right - kScrollWidth - kMargin, c.bottom - 4};
}

RECT ScrollBar(HWND w) {
    RECT c{};
    GetClientRect(w, &c);
    return RECT{c.right - kScrollWidth, kButtonBar + 1, c.right, c.bottom};
}

int LineHeight(HFONT font) {
    controls::FontDC m(font);
    return controls::FontHeight(m.dc());
}

// Lays the topic out in words, each at its place in the scrolled text.
void Layout(Viewer& v) {
    v.pieces.clear();
    const Topic* t = v.file.Find(v.topic);
    if (!t || !v.window) return;
    const RECT area = TextArea(v.window);
    const int width = area.right - area.left;
    int y = 0;
    {
        // The title is measured in the system font, and its pieces are flagged so that Paint
        // selects the same font; otherwise the wrapping would not match what is drawn.
        controls::FontDC m(GetStockObject(SYSTEM_FONT));
        for (const std::string& line : controls::WrapText(m.dc(), t->title, width)) {
            v.pieces.push_back(Piece{0, y, controls::TextWidth(m.dc(), line), line, kNoLink, true});
            y += controls::FontHeight(m.dc());
        }
        y += 6;
    }
    controls::FontDC m(v.bodyFont);
    HDC dc = m.dc();
    const int lineHeight = controls::FontHeight(dc);
    const int space = controls::TextWidth(dc, " ");
    for (const Paragraph& p : t->paragraphs) {
        // List text starts at 12 with the dash at 2, and wrapped lines return to the indent, so
        // the dash hangs to the left of the item.
        const int indent = p.listItem ? 12 : 0;
        if (p.listItem) v.pieces.push_back(Piece{2, y, controls::TextWidth(dc, "-"), "-", kNoLink, false});
        int x = indent;
        for (const Run& run : p.runs) {
            std::size_t i = 0;
            while (i < run.text.size()) {
                if (run.text[i] == ' ') {
                    // Plain spaces only move x and produce no piece. At the start of a line they
                    // are dropped, so a wrapped line begins flush with the indent.
                    if (x > indent) x += space;
                    ++i;
                    continue;
                }
                std::size_t end = run.text.find(' ', i);
                std::string word = run.text.substr(i, end == std::string::npos ? std::string::npos : end - i);
                i = end == std::string::npos ? run.text.size() : end;
                const int w = controls::TextWidth(dc, word);
                // With width 358, a word of 30 at x = 340 would end at 370 and so moves down a
                // line. The test on x leaves a word wider than the whole line where it is, at the
                // start of a line, instead of adding an empty line before it.
                if (x > indent && x + w > width) {
                    x = indent;
                    y += lineHeight;
                }
                v.pieces.push_back(Piece{x, y, w, word, run.link, false});
                x += w;
                // A link of several words stays one underlined stretch.
                if (run.link != kNoLink && i < run.text.size() && run.text[i] == ' ') {
                    std::size_t next = run.text.find_first_not_of(' ', i);
                    if (next != std::string::npos) {
                        std::size_t nextEnd = run.text.find(' ', next);
                        // The linked space is added only if the next word fits on this line too;
                        // otherwise the underline would trail past the last word. In that case i
                        // stays at the space, and the loop wraps the word in the usual way.
                        const int nw = controls::TextWidth(dc, run.text.substr(next, nextEnd == std::string::npos ? std::string::npos : nextEnd - next));
                        if (x + space + nw <= width) {
                            v.pieces.push_back(Piece{x, y, space, " ", run.link, false});
                            x += space;
                            i = next;
                        }
                    }
                }
            }
        }
        // Moves past the paragraph's last line and half a line more: a line height of 13 adds 19.
        y += lineHeight + lineHeight / 2;
    }
    v.contentHeight = y;
}

// Content of 500 pixels in an area 251 high can scroll by 249. Content that fits gives 0, never a
// negative number, which ScrollTo's clamp relies on for its upper bound.
int MaxOffset(const Viewer& v) {
    const RECT area = TextArea(v.window);
    return std::max(0, v.contentHeight - (area.bottom - area.top));
}

// Callers may pass a position beyond either end. When the clamped offset equals the current one
// nothing is repainted, so holding a key at the end causes no flicker.
void ScrollTo(Viewer& v, int offset) {
    offset = std::clamp(offset, 0, MaxOffset(v));
    if (offset == v.offset) return;
    v.offset = offset;
    InvalidateRect(v.window, nullptr, TRUE);
}

// Switches to a topic and starts at its top. With remember set, the topic being left goes onto the
// history, unless it is the same one. Back passes false, as it would otherwise put the topic it
// leaves on the history and just swap between two topics.
void Show(Viewer& v, int context, bool remember) {
    if (remember && v.topic != context) v.history.push_back(v.topic);
    v.topic = context;
    v.offset = 0;
    Layout(v);
    // Reads the history after any push above, and the Back handler pops before calling Show, so
    // the button's state matches what is left to go back to.
    if (HWND back = GetDlgItem(v.window, kBackButton)) EnableWindow(back, v.history.empty() ? FALSE : TRUE);
    InvalidateRect(v.window, nullptr, TRUE);
}

void Fill(HDC dc, const RECT& r, COLORREF c) {
    HBRUSH b = CreateSolidBrush(c);
    FillRect(dc, &r, b);
    DeleteObject(b);
}

void PaintScrollBar(HDC dc, const Viewer& v) {
    const RECT r = ScrollBar(v.window);
    const COLORREF black = GetSysColor(COLOR_WINDOWFRAME);
    Fill(dc, r, black);
    const RECT in{r.left + 1, r.top, r.right, r.bottom};
    Fill(dc, in, GetSysColor(COLOR_SCROLLBAR));
    // Arrow boxes at both ends with a small black triangle each.
    for (int end = 0; end < 2; ++end) {
        const int top = end == 0 ? in.top : in.bottom - kScrollWidth;
        Fill(dc, RECT{in.left, top, in.right, top + kScrollWidth}, black);
        // The shift by end leaves one black row on the outer side of each box: the top row of the
        // upper box and the bottom row of the lower one.
        Fill(dc, RECT{in.left, top + 1 - end, in.right, top + kScrollWidth - end}, GetSysColor(COLOR_BTNFACE));
        const int cx = (in.left + in.right) / 2, cy = top + kScrollWidth / 2;
        for (int i = 0; i < 4; ++i) {
            // Row i is 2 * i + 1 pixels wide, so the four rows are 1, 3, 5 and 7. The upper arrow
            // grows downwards from its tip and the lower one upwards, so they point away from each
            // other.
            const int y = end == 0 ? cy - 2 + i : cy + 1 - i;
            Fill(dc, RECT{cx - i, y, cx + i + 1, y + 1}, black);
        }
    }
    const int trackTop = in.top + kScrollWidth, trackBottom = in.bottom - kScrollWidth;
    const int max = MaxOffset(v);
    if (max > 0 && trackBottom - trackTop > kScrollWidth) {
        // The thumb's travel is the track less its own height. With a track from 100 to 300 and an
        // offset of 50 out of 200, it sits at 100 + 184 * 50 / 200 = 146. Multiplying first keeps
        // the fraction, and the test above keeps max from being 0.
        const int thumbY = trackTop + (trackBottom - trackTop - kScrollWidth) * v.offset / max;
        Fill(dc, RECT{in.left, thumbY, in.right, thumbY + kScrollWidth}, black);
        Fill(dc, RECT{in.left, thumbY + 1, in.right, thumbY + kScrollWidth - 1}, GetSysColor(COLOR_BTNFACE));
    }
}

void Paint(HWND w, const Viewer& v) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    RECT c{};
    GetClientRect(w, &c);
    Fill(dc, RECT{0, kButtonBar, c.right, kButtonBar + 1}, GetSysColor(COLOR_WINDOWFRAME));
    const RECT area = TextArea(w);
    // The font selected at the start is remembered and put back before EndPaint, so the viewer's
    // own font is not left selected in the context.
    HGDIOBJ oldFont = SelectObject(dc, v.bodyFont);
    SetBkMode(dc, TRANSPARENT);
    for (const Piece& p : v.pieces) {
        SelectObject(dc, p.title ? GetStockObject(SYSTEM_FONT) : v.bodyFont);
        const int h = controls::FontHeight(dc);
        const int y = area.top + p.y - v.offset;
        // Skipping cut lines also keeps scrolled text from being drawn over the button bar: with
        // the area's top at 35, a piece at y = 0 scrolled by 5 would land at 30.
        if (y < area.top || y + h > area.bottom) continue;  // only whole lines show
        const COLORREF colour = p.link != kNoLink ? kLinkColour : GetSysColor(COLOR_WINDOWTEXT);
        SetTextColor(dc, colour);
        TextOut(dc, area.left + p.x, y, p.text.data(), static_cast<int>(p.text.size()));
        if (p.link != kNoLink) {
            TEXTMETRIC tm{};
            GetTextMetrics(dc, &tm);
            Fill(dc, RECT{area.left + p.x, y + tm.tmAscent + 1, area.left + p.x + p.width, y + tm.tmAscent + 2}, colour);
        }
    }
    SelectObject(dc, oldFont);
    PaintScrollBar(dc, v);
    EndPaint(w, &ps);
}

void Click(Viewer& v, POINT p) {
    const RECT bar = ScrollBar(v.window);
    const int line = LineHeight(v.bodyFont);
    const RECT area = TextArea(v.window);
    // A page is one line less than the visible height, so one line stays in view for the reader;
    // it is never less than a line, even in a very low window.
    const int page = std::max(line, area.bottom - area.top - line);
    if (p.x >= bar.left && p.x < bar.right && p.y >= bar.top && p.y < bar.bottom) {
        // The end boxes move by one line. A click between them moves by a page, up or down by
        // which half of the bar was hit, whatever the thumb's position.
        if (p.y < bar.top + kScrollWidth)
            ScrollTo(v, v.offset - line);
        else if (p.y >= bar.bottom - kScrollWidth)
            ScrollTo(v, v.offset + line);
        else
            ScrollTo(v, v.offset + (p.y < (bar.top + bar.bottom) / 2 ? -page : page));
        return;
    }
    controls::FontDC m(v.bodyFont);
    const int h = controls::FontHeight(m.dc());
    for (const Piece& piece : v.pieces) {
        if (piece.link == kNoLink) continue;
        const int x = area.left + piece.x, y = area.top + piece.y - v.offset;
        if (p.x >= x && p.x < x + piece.width && p.y >= y && p.y < y + h) {
            // Show rebuilds v.pieces, which ends the life of the piece this loop refers to, so the
            // function must return right after it.
            if (v.file.Find(piece.link)) Show(v, piece.link, true);
            return;
        }
    }
}

LRESULT HelpWindowProc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) {
    Viewer& v = g_viewer;
    // v.window is set only once CreateWindow has returned, so messages sent during creation get
    // default handling. The same goes for those that follow WM_DESTROY, which has reset the viewer
    // by then.
    if (v.window != w) return DefWindowProc(w, msg, wParam, lParam);
    switch (msg) {
    case WM_PAINT:
        Paint(w, v);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == kIndexButton) Show(v, kIndexContext, true);
        if (LOWORD(wParam) == kBackButton && !v.history.empty()) {
            // Copied out before the pop, which destroys the element.
            const int previous = v.history.back();
            v.history.pop_back();
            Show(v, previous, false);
        }
        SetFocus(w);  // the keys scroll the text, not the button
        return 0;
    case WM_KEYDOWN: {
        const int line = LineHeight(v.bodyFont);
        const RECT area = TextArea(w);
        const int page = std::max(line, area.bottom - area.top - line);
        switch (wParam) {
        case VK_UP: ScrollTo(v, v.offset - line); break;
        case VK_DOWN: ScrollTo(v, v.offset + line); break;
        case VK_PRIOR: ScrollTo(v, v.offset - page); break;
        case VK_NEXT: ScrollTo(v, v.offset + page); break;
        case VK_HOME: ScrollTo(v, 0); break;
        case VK_END: ScrollTo(v, MaxOffset(v)); break;
        default: break;
        }
        return 0;
    }
    case WM_LBUTTONDOWN:
        // The casts to short keep the sign of each coordinate: 0xFFFF becomes -1 and not 65535.
        Click(v, POINT{static_cast<short>(LOWORD(static_cast<DWORD>(lParam))), static_cast<short>(HIWORD(static_cast<DWORD>(lParam)))});
        return 0;
    case WM_DESTROY:
        if (v.bodyFont) DeleteObject(v.bodyFont);
        // Forgets the file, path, history and window together. Anything meant for the next window
        // must therefore be stored after the old one is destroyed.
        v = Viewer{};
        return 0;
    default:
        return DefWindowProc(w, msg, wParam, lParam);
    }
}

bool OpenWindow(Viewer& v) {
    // The class is registered once per process and outlives each window. After a failure the flag
    // stays false, so the next opening tries again.
    static bool registered = false;
    if (!registered) {
        WNDCLASS wc{};
        wc.lpfnWndProc = HelpWindowProc;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        // A window class takes a system colour as its index plus one, so that index 0 is not
        // mistaken for having no brush.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_WINDOW + 1));
        wc.lpszClassName = kHelpClass;
        registered = RegisterClass(&wc) != 0;
    }
    controls::RegisterSystemClasses();
    // Leaves 8 pixels between the window and the right edge of the screen: on a screen 640 wide, x
    // is 232.
    const int x = GetSystemMetrics(SM_CXSCREEN) - kWidth - 8, y = 24;
    v.bodyFont = CreateDialogFont("Helv", 8);
    // The procedure knows its window from its first message on.
    v.window = CreateWindow(kHelpClass, v.file.title.c_str(), WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN,
                            x, y, kWidth, kHeight, nullptr, nullptr, nullptr, nullptr);
    if (!v.window) return false;
    struct B {
        int id;
        LPCSTR text;
        int x;
    };
    // Each button is 68 wide, so the first ends at 72 and the second starts 4 pixels later at 76.
    // The ids come back in WM_COMMAND.
    for (const B& b : {B{kIndexButton, "&Index", 4}, B{kBackButton, "&Back", 76}}) {
        HWND button = CreateWindow(WC_BUTTON, b.text, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, b.x, 4, 68, kButtonBar - 8, v.window,
                                   reinterpret_cast<HMENU>(static_cast<std::intptr_t>(b.id)), nullptr, nullptr);
        SendMessage(button, WM_SETFONT, static_cast<WPARAM>(reinterpret_cast<std::uintptr_t>(v.bodyFont)), FALSE);
    }
    return true;
}

// An owner that is no longer a window is replaced by none, so the message still appears.
void Complain(HWND caller, const std::string& text) { MessageBox(IsWindow(caller) ? caller : nullptr, text.c_str(), "Help", MB_OK | MB_ICONEXCLAMATION); }

}  // namespace

int HelpTopicShown() { return g_viewer.window ? g_viewer.topic : -1; }

HWND HelpWindow() { return g_viewer.window; }

}  // namespace help

BOOL WinHelp(HWND caller, LPCSTR helpFile, UINT command, DWORD data) {
    using namespace help;
    Viewer& v = g_viewer;
    // Handled before the file name is looked at, so quitting needs no valid file, and it succeeds
    // with no window open.
    if (command == HELP_QUIT) {
        if (v.window) DestroyWindow(v.window);
        return TRUE;
    }
    if (command != HELP_INDEX && command != HELP_CONTEXT) return FALSE;
    const std::string path = helpFile ? helpFile : "";
    // A data value above the int range turns negative on the usual platforms and is then refused
    // by the context <= 0 tests below. Those also refuse 0, so the index is reached only through
    // HELP_INDEX.
    const int context = command == HELP_INDEX ? kIndexContext : static_cast<int>(data);
    // While the window stays open with the same path, the parsed file is reused and not read
    // again. Paths are compared as plain text.
    if (!v.window || v.path != path) {
        File file;
        std::string error;
        // Loads into a local File, so a bad file or a missing topic leaves the window already
        // open, and its topic, as they were.
        if (!LoadHelpFile(path, &file, &error)) {
            Complain(caller, "Cannot open help file " + path + "\n(" + error + ")");
            return FALSE;
        }
        if (command == HELP_CONTEXT && (context <= 0 || !file.Find(context))) {
            Complain(caller, "Help topic not found.");
            return FALSE;
        }
        // Must come before the assignments below: destroying the window runs WM_DESTROY, which
        // resets the whole viewer and would wipe the new path and file.
        if (v.window) DestroyWindow(v.window);
        v.path = path;
        v.file = std::move(file);
        v.topic = context;
        if (!OpenWindow(v)) {
            v = Viewer{};
            return FALSE;
        }
        // The history is empty for a newly opened file, so nothing is remembered here and Back
        // starts disabled.
        Show(v, context, false);
    } else {
        if (command == HELP_CONTEXT && (context <= 0 || !v.file.Find(context))) {
            Complain(caller, "Help topic not found.");
            return FALSE;
        }
        Show(v, context, true);
    }
    if (IsIconic(v.window)) ShowWindow(v.window, SW_RESTORE);
    ShowWindow(v.window, SW_SHOW);
    SetActiveWindow(v.window);
    return TRUE;
}
