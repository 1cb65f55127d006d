/*
 * Checks how settings are read: lookup of sections and keys, defaults, cutting to the buffer,
 * number parsing, name lists and the choice of file. Most tests write a small file as raw bytes
 * and then read it back through the profile calls, so what the reader accepts is tested apart from
 * what the writer produces. The last test changes HOME and XDG_CONFIG_HOME to see where a bare
 * file name ends up.
 */
#include <cstring>

#include "profile_fixture.h"

namespace {

TEST_F(ProfileTest, MissingFileGivesTheDefaultsAndIsNotCreated) {
    char buffer[30];
    // The result is the length of the copied text without its NUL, here 2 for the default "On".
    EXPECT_EQ(GetPrivateProfileString("Floxar", "AutoCursor", "On", buffer, sizeof buffer, "Kavrel.ini"), 2);
    EXPECT_STREQ(buffer, "On");
    EXPECT_EQ(GetPrivateProfileInt("Floxar", "Sound", 3, "Kavrel.ini"), 3u);
    EXPECT_EQ(Get("Floxar", "HighScore1", "0,1,"), "0,1,");
    EXPECT_TRUE(Entries().empty());
}

// The fallback "default" marks a key that was not found. An empty value must come back as empty
// text instead, because the key exists.
TEST_F(ProfileTest, FindsKeysAsWindowsDid) {
    struct Case {
        const char* what;
        const char* file;
        const char* section;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"plain", "[Floxar]\nSound=5\n", "Floxar", "Sound", "5"},
        {"names compare without case", "[FLOXAR]\nsound=5\n", "floxar", "SOUND", "5"},
        {"spaces around names and values", "  [ Floxar ]  \n \tSound \t=  5 \t\n", "Floxar", "Sound", "5"},
        {"spaces inside a value stay", "[Floxar]\nHighScore2=980,2,Bob, Jr.\n", "Floxar", "HighScore2", "980,2,Bob, Jr."},
        {"an empty value", "[Floxar]\nSound=\n", "Floxar", "Sound", ""},
        {"CRLF endings", "[Floxar]\r\nSound=5\r\nAutoCursor=Off\r\n", "Floxar", "AutoCursor", "Off"},
        {"no final line ending", "[Floxar]\nSound=5", "Floxar", "Sound", "5"},
        {"a byte-order mark", "\xEF\xBB\xBF[Floxar]\nSound=5\n", "Floxar", "Sound", "5"},
        {"the first key of a name wins", "[Floxar]\nSound=5\nSound=6\n", "Floxar", "Sound", "5"},
        {"the first section of a name wins", "[Floxar]\nA=1\n[Floxar]\nSound=6\n", "Floxar", "Sound", "default"},
        {"other sections are not looked in", "[Other]\nSound=5\n[Floxar]\n", "Floxar", "Sound", "default"},
        {"keys before any section belong to none", "Sound=5\n[Floxar]\n", "Floxar", "Sound", "default"},
        {"comments are no keys", "[Floxar]\n;Sound=5\n", "Floxar", "Sound", "default"},
        {"a key is the text before the first '='", "[Floxar]\nName=a=b\n", "Floxar", "Name", "a=b"},
        {"an unclosed bracket is no section", "[Other\n[Floxar]\nSound=5\n", "Floxar", "Sound", "5"},
    };
    // Every case rewrites the same path, so a reader that held on to the previous contents would
    // fail from the second case on.
    for (const Case& c : cases) {
        WriteFile(PathOf(), c.file);
        EXPECT_EQ(Get(c.section, c.key, "default"), c.expected) << c.what;
    }
}

// The value has 12 characters, so size 13 just holds it with its NUL, size 12 leaves 11
// characters, and size 1 has room for the NUL alone.
TEST_F(ProfileTest, CopiesAtMostSizeMinusOneCharacters) {
    WriteFile(PathOf(), "[Floxar]\nHighScore1=1520,3,Alice\n");
    struct Case {
        const char* key;
        int size;
        const char* expected;
    };
    const Case cases[] = {
        {"HighScore1", 256, "1520,3,Alice"},
        {"HighScore1", 13, "1520,3,Alice"},
        {"HighScore1", 12, "1520,3,Alic"},
        {"HighScore1", 1, ""},
        {"Missing", 3, "de"},  // the default is cut the same way
    };
    for (const Case& c : cases) {
        char buffer[300];
        // The fill makes stray writes visible: buffer[c.size] is the first byte the call may not
        // touch, and the largest size, 256, stays inside the 300 bytes.
        std::memset(buffer, 'x', sizeof buffer);
        int length = GetPrivateProfileString("Floxar", c.key, "default", buffer, c.size, "Kavrel.ini");
        EXPECT_STREQ(buffer, c.expected) << c.key << " in " << c.size;
        EXPECT_EQ(length, static_cast<int>(std::strlen(c.expected)));
        EXPECT_EQ(buffer[c.size], 'x') << "wrote past the buffer";
    }
    // With size 0 there is no room even for a NUL, so nothing may be written.
    char untouched = 'x';
    EXPECT_EQ(GetPrivateProfileString("Floxar", "HighScore1", "", &untouched, 0, "Kavrel.ini"), 0);
    EXPECT_EQ(untouched, 'x');
}

// The default 3 is for a missing key only; a value without leading digits gives 0. Parsing stops
// at the first character that is no digit, so 12abc gives 12 and 0x10 gives 0. A minus sign wraps
// into the unsigned result, and a number too large ends at the maximum.
TEST_F(ProfileTest, ReadsIntegersFromTheirLeadingDigits) {
    struct Case {
        const char* line;  // nullptr: no such key
        UINT expected;
    };
    const Case cases[] = {
        {"Sound=5", 5},
        {"Sound=  7  ", 7},
        {"Sound=12abc", 12},
        {"Sound=abc", 0},
        {"Sound=", 0},
        {"Sound=+4", 4},
        {"Sound=-1", 0xFFFFFFFFu},
        {"Sound=4294967295", 4294967295u},
        {"Sound=99999999999999999999", 0xFFFFFFFFu},
        {"Sound=0x10", 0},
        {nullptr, 3},
    };
    for (const Case& c : cases) {
        WriteFile(PathOf(), std::string("[Floxar]\n") + (c.line ? c.line : "") + "\n");
        EXPECT_EQ(GetPrivateProfileInt("Floxar", "Sound", 3, "Kavrel.ini"), c.expected) << (c.line ? c.line : "(missing)");
    }
    EXPECT_EQ(GetPrivateProfileInt("Floxar", "Missing", -2, "Kavrel.ini"), static_cast<UINT>(-2));
}

TEST_F(ProfileTest, ListsSectionsAndKeysAsNulSeparatedNames) {
    WriteFile(PathOf(), "[Floxar]\nSound=5\nAutoCursor=On\nsound=6\n[Other]\n[floxar]\nX=1\n");
    char buffer[64];
    int length = GetPrivateProfileString("Floxar", nullptr, "", buffer, sizeof buffer, "Kavrel.ini");
    // The returned length counts the NUL after each name but not the one that closes the list:
    // 5+1+10+1 = 17, hence the +1 to compare 18 bytes. The second spelling, sound, is not listed
    // again.
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(length) + 1), std::string("Sound\0AutoCursor\0\0", 18));

    length = GetPrivateProfileString(nullptr, nullptr, "", buffer, sizeof buffer, "Kavrel.ini");
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(length) + 1), std::string("Floxar\0Other\0\0", 14));

    // Cut short, the list still ends in two NULs.
    length = GetPrivateProfileString("Floxar", nullptr, "", buffer, 8, "Kavrel.ini");
    // Two of the 8 bytes are kept for the closing NULs, which leaves 6: Sound with its own NUL,
    // and nothing of AutoCursor.
    EXPECT_EQ(length, 6);
    EXPECT_EQ(std::string(buffer, 8), std::string("Sound\0\0\0", 8));
}

TEST_F(ProfileTest, PlacesBareNamesInTheConfigurationDirectory) {
    EXPECT_EQ(ProfilePath("Kavrel.ini"), PathOf());
    EXPECT_EQ(ProfilePath("/elsewhere/Kavrel.ini"), "/elsewhere/Kavrel.ini");
    EXPECT_EQ(ProfilePath("sub/Kavrel.ini"), "sub/Kavrel.ini");
    EXPECT_EQ(ProfilePath(""), "");

    std::string home = dir_ + "/home";
    const char* oldHome = std::getenv("HOME");
    // Copied because setenv may invalidate the text getenv returned; afterwards oldHome only tells
    // whether HOME was set.
    std::string savedHome = oldHome ? oldHome : "";
    setenv("HOME", home.c_str(), 1);
    for (const char* configHome : {"relative/dir", ""}) {  // only an absolute path counts
        setenv("XDG_CONFIG_HOME", configHome, 1);
        EXPECT_EQ(ProfilePath("Kavrel.ini"), home + "/.config/Kavrel.ini") << '"' << configHome << '"';
    }
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(ProfilePath("Kavrel.ini"), home + "/.config/Kavrel.ini");

    // The first write makes the directory.
    EXPECT_TRUE(WritePrivateProfileString("Floxar", "Sound", "5", "Kavrel.ini"));
    EXPECT_EQ(ReadFile(home + "/.config/Kavrel.ini"), "[Floxar]\nSound=5\n");
    struct stat st{};
    ASSERT_EQ(stat((home + "/.config").c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: the new directory is open to
    // its owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    if (oldHome) setenv("HOME", savedHome.c_str(), 1);
    else unsetenv("HOME");
}

}  // namespace
