// Windows-1252 and UTF-8: the system's text going out to the settings file
// and typed text and the file's text coming in.
#include "platform/gdi/code_page.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every byte goes out as UTF-8 and comes back as itself, and the characters
// of 0x80 to 0x9F are Windows-1252's, not the control characters of Latin-1.
TEST(CodePage, EveryByteRoundTrips) {
    for (int b = 0; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        EXPECT_EQ(gdi::Windows1252FromUtf8(gdi::Utf8FromWindows1252(one), '?'), one) << b;
    }
    const struct {
        unsigned char byte;
        const char* utf8;
    } cases[] = {
        {'A', "A"},
        {0x80, "\xe2\x82\xac"},  // €
        {0x8A, "\xc5\xa0"},      // Š
        {0x91, "\xe2\x80\x98"},  // '
        {0x97, "\xe2\x80\x94"},  // —
        {0x99, "\xe2\x84\xa2"},  // ™
        {0x9F, "\xc5\xb8"},      // Ÿ
        {0x81, "\xc2\x81"},      // none in Windows-1252: the control character of that number
        {0xA0, "\xc2\xa0"},
        {0xE9, "\xc3\xa9"},  // é
        {0xFF, "\xc3\xbf"},  // ÿ
    };
    for (const auto& k : cases) EXPECT_EQ(gdi::Utf8FromWindows1252(std::string(1, static_cast<char>(k.byte))), k.utf8) << int(k.byte);
}

TEST(CodePage, TextFromOutside) {
    const struct {
        const char* in;
        const char* inFile;  // '?' for a character beyond the set
        const char* typed;   // left out, and control characters too
    } cases[] = {
        {"Ren\xc3\xa9" "e M\xc3\xbcller", "Ren\xe9" "e M\xfcller", "Ren\xe9" "e M\xfcller"},
        {"Ren\xe9" "e", "Ren\xe9" "e", "Rene"},                         // an old file's Windows-1252 byte
        {"\xc5\x81ukasz", "?ukasz", "ukasz"},                          // Ł
        {"\xe6\x9d\x8e \xf0\x9f\x98\x80", "? ?", " "},                // 李 and an emoji
        {"\xe2\x82\xac\xc5\x93", "\x80\x9c", "\x80\x9c"},              // € œ
        {"a\xc3", "a\xc3", "a"},                                         // cut short at the end
        {"\xc0\xa9", "\xc0\xa9", ""},                                    // an overlong form: two bytes as they are
        {"\xed\xa0\x80", "\xed\xa0\x80", ""},                            // a surrogate
        {"\xf4\x90\x80\x80", "\xf4\x90\x80\x80", ""},                    // past U+10FFFF
        {"\xe9\x80\x80", "?", ""},                                       // well-formed: U+9000, not "é" and two bytes
        {"tab\there", "tab\there", "tabhere"},
        {"\xc2\x85", "?", ""},                                           // U+0085: not "…", which is U+2026
    };
    for (const auto& k : cases) {
        EXPECT_EQ(gdi::Windows1252FromUtf8(k.in, '?'), k.inFile) << k.in;
        EXPECT_EQ(gdi::TypedWindows1252(k.in), k.typed) << k.in;
    }
    EXPECT_EQ(gdi::Windows1252FromUtf8("\xc5\x81ukasz", std::nullopt), "ukasz");
}

}  // namespace
