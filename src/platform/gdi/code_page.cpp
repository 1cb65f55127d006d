/*
 * Converts text between Windows-1252 bytes and UTF-8, with a single code point as the step between
 * them. Going out, a byte is looked up and its code point encoded; coming in, a sequence is
 * decoded and its byte sought in the same table. The two incoming conversions share the decoder
 * and differ in what they do with malformed bytes, control characters and characters without a
 * byte. No state is kept between calls.
 */
#include "platform/gdi/code_page.h"

#include <array>

namespace gdi {
namespace {

// 0x80 to 0x9F, where Windows-1252 differs from Latin-1.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // € . ‚ ƒ „ … † ‡
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // ˆ ‰ Š ‹ Œ . Ž .
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // . ' ' " " • – —
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // ˜ ™ š › œ . ž Ÿ
};

}  // namespace

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

char32_t UnicodeOfWindows1252(unsigned char byte) {
    return byte >= 0x80 && byte <= 0x9F ? kHigh[byte - 0x80] : byte;
}

std::optional<unsigned char> Windows1252Of(char32_t c) {
    // These ranges have equal numbers in both sets; 0x80 to 0x9F must go through the table, where
    // U+0081 finds itself but U+0080 finds nothing.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == c) return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

std::optional<char32_t> NextUtf8(std::string_view text, std::size_t* at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // The caller ensures that *at is less than text.size().
    const unsigned char lead = byte(*at);
    int length = 0;
    char32_t c = 0, least = 0;
    if (lead < 0x80) {
        ++*at;
        return lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        // 0xC0 and 0xC1 are left out because they could only start overlong forms.
        length = 2, c = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, c = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, c = lead & 0x07, least = 0x10000;
    }
    // The length is checked before any continuation byte is read, so a sequence cut off by the end
    // of the text fails here.
    if (length == 0 || *at + length > text.size()) {
        ++*at;
        return std::nullopt;
    }
    for (int i = 1; i < length; ++i) {
        const unsigned char next = byte(*at + i);
        if ((next & 0xC0) != 0x80) {
            // Moving on one byte only lets the byte that broke the sequence be tried as a lead
            // itself.
            ++*at;
            return std::nullopt;
        }
        // E2 82 AC gives 0x2, then 0x82, then 0x20AC.
        c = c << 6 | (next & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++*at;
        return std::nullopt;
    }
    *at += length;
    return c;
}

std::string Utf8FromWindows1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char b : text) AppendUtf8(out, UnicodeOfWindows1252(static_cast<unsigned char>(b)));
    return out;
}

std::string Windows1252FromUtf8(std::string_view text, std::optional<char> beyond) {
    std::string out;
    // Enough for the whole result: each turn takes at least one byte and adds at most one.
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t start = at;
        const std::optional<char32_t> c = NextUtf8(text, &at);
        if (!c) {
            // A lone 0xE9 stays 0xE9.
            out += text[start];
        } else if (const std::optional<unsigned char> b = Windows1252Of(*c)) {
            out += static_cast<char>(*b);
        } else if (beyond) {
            out += *beyond;
        }
    }
    return out;
}

std::string TypedWindows1252(std::string_view utf8) {
    std::string out;
    for (std::size_t at = 0; at < utf8.size();) {
        const std::optional<char32_t> c = NextUtf8(utf8, &at);
        // Tested on the code point, not the byte: U+20AC passes and becomes 0x80, while U+0081 is
        // dropped though it has a byte.
        if (!c || *c < 0x20 || (*c >= 0x7F && *c <= 0x9F)) continue;
        if (const std::optional<unsigned char> b = Windows1252Of(*c)) out += static_cast<char>(*b);
    }
    return out;
}

}  // namespace gdi
