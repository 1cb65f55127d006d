/*
 * Runs one table of wsprintf calls through two checks: once into a roomy buffer for the text
 * itself, then into every size from one byte up to an exact fit for the truncation. Size zero and
 * an enormous field width are tried separately. The return value has to match the text actually
 * stored in each check.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/win.h"

namespace {

struct Case {
    const char* expected;
    // A lambda without captures converts to this plain pointer, so each case carries its own
    // variadic arguments while the tests choose buffer and size.
    int (*format)(char* buffer, int size);
};

// Each case formats into a roomy buffer; the expected text is what the 16-bit
// wsprintf produced, where an int is one 16-bit word.
const Case kCases[] = {
    {"42", [](char* b, int n) { return wsprintf(b, n, "%d", 42); }},
    {"-25536", [](char* b, int n) { return wsprintf(b, n, "%d", 40000); }},
    {"-1", [](char* b, int n) { return wsprintf(b, n, "%d", 65535); }},
    {"-32768", [](char* b, int n) { return wsprintf(b, n, "%d", 32768); }},
    {"65535", [](char* b, int n) { return wsprintf(b, n, "%u", -1); }},
    {"4464", [](char* b, int n) { return wsprintf(b, n, "%u", 70000); }},
    {"2345 BEEF", [](char* b, int n) { return wsprintf(b, n, "%x %X", 0x12345, 0xBEEF); }},
    {"40000 -70000", [](char* b, int n) { return wsprintf(b, n, "%ld %ld", 40000, -70000); }},
    {"4294967295 1a2b3c4d", [](char* b, int n) { return wsprintf(b, n, "%lu %lx", 0xFFFFFFFFu, 0x1A2B3C4Du); }},
    {"-25536", [](char* b, int n) { return wsprintf(b, n, "%hd", 40000); }},
    {"A", [](char* b, int n) { return wsprintf(b, n, "%c", 'A' + 256); }},
    {"100%", [](char* b, int n) { return wsprintf(b, n, "%d%%", 100); }},
    {"HighScore3", [](char* b, int n) { return wsprintf(b, n, "HighScore%d", 3); }},
    {"1520,3,Bob, Jr.", [](char* b, int n) { return wsprintf(b, n, "%d,%d,%s", 1520, 3, "Bob, Jr."); }},
    {"-25536,16,", [](char* b, int n) { return wsprintf(b, n, "%d,%d,%s", static_cast<WORD>(40000), 16, ""); }},
    {"(null)", [](char* b, int n) { return wsprintf(b, n, "%s", static_cast<const char*>(nullptr)); }},
    {"   42|42   |00042|-0042", [](char* b, int n) { return wsprintf(b, n, "%5d|%-5d|%05d|%05d", 42, 42, 42, -42); }},
    {"  abc|abc  |ab", [](char* b, int n) { return wsprintf(b, n, "%5s|%-5s|%.2s", "abc", "abc", "abc"); }},
    {"0x1f 007", [](char* b, int n) { return wsprintf(b, n, "%#x %.3d", 31, 7); }},
    {"q", [](char* b, int n) { return wsprintf(b, n, "%q"); }},
    {"end", [](char* b, int n) { return wsprintf(b, n, "end%"); }},
};

// Without an l modifier only the low 16 bits count: 40000 - 65536 gives -25536 for %d, and 70000 -
// 65536 gives 4464 for %u.
TEST(Wsprintf, FormatsSixteenBitValuesAsTheOldDesktopDid) {
    for (const Case& c : kCases) {
        char buffer[64];
        int length = c.format(buffer, sizeof buffer);
        EXPECT_STREQ(buffer, c.expected);
        EXPECT_EQ(length, static_cast<int>(std::strlen(c.expected))) << c.expected;
    }
}

TEST(Wsprintf, NeverWritesPastTheSizeGiven) {
    for (const Case& c : kCases) {
        std::size_t full = std::strlen(c.expected);
        // For "42" the sizes 1, 2 and 3 must give "", "4" and "42", as one byte goes to the
        // terminator.
        for (int size = 1; size <= static_cast<int>(full) + 1; ++size) {
            char buffer[80];
            std::memset(buffer, '#', sizeof buffer);
            int length = c.format(buffer, size);
            std::string expected = std::string(c.expected).substr(0, static_cast<std::size_t>(size - 1));
            EXPECT_EQ(std::string(buffer), expected) << c.expected << " into " << size;
            // The result counts the characters stored, unlike snprintf, which returns the length
            // the full text would have had.
            EXPECT_EQ(length, static_cast<int>(expected.size()));
            EXPECT_EQ(buffer[size], '#') << c.expected << " into " << size;
        }
    }
    char untouched = '#';
    EXPECT_EQ(wsprintf(&untouched, 0, "%d", 1), 0);
    EXPECT_EQ(untouched, '#');

    // A width far beyond the buffer fills it and stops.
    char buffer[16];
    // The padding comes before the 7, so the 15 usable bytes hold only spaces.
    EXPECT_EQ(wsprintf(buffer, sizeof buffer, "%2000000000d", 7), 15);
    EXPECT_EQ(std::string(buffer), std::string(15, ' '));
}

}  // namespace
