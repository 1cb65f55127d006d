/*
 * Checks what writing does to the settings file, mostly by comparing its bytes before and after. A
 * write changes the lines concerned and keeps the rest, and an update gathers several writes into
 * one replacement, or none if one of them is refused. Other tests cover the text encoding,
 * permissions and links, and processes that write at the same time. Results are read both from the
 * disk with ReadFile and through the profile calls, since the two differ in encoding and, during
 * an update, in content.
 */
#include <sys/wait.h>
#include <unistd.h>

#include "profile_fixture.h"

namespace {

TEST_F(ProfileTest, TheSettingsExamplesRoundTrip) {
    const std::pair<const char*, const char*> entries[] = {
        {"AutoCursor", "Off"},
        {"Sound", "5"},
        {"HighScore1", "1520,3,Alice"},
        {"HighScore2", "980,2,Bob, Jr."},
        {"HighScore3", "0,1,"},
    };
    for (auto [key, value] : entries) EXPECT_TRUE(WritePrivateProfileString("Floxar", key, value, "Kavrel.ini")) << key;

    // The first write creates the file and its section header; each later key goes below the one
    // before, so the file lists them in the order they were written.
    EXPECT_EQ(ReadFile(PathOf()),
              "[Floxar]\n"
              "AutoCursor=Off\n"
              "Sound=5\n"
              "HighScore1=1520,3,Alice\n"
              "HighScore2=980,2,Bob, Jr.\n"
              "HighScore3=0,1,\n");
    for (auto [key, value] : entries) EXPECT_EQ(Get("Floxar", key, "missing"), value) << key;
    EXPECT_EQ(GetPrivateProfileInt("Floxar", "Sound", 3, "Kavrel.ini"), 5u);
    EXPECT_EQ(Entries(), std::vector<std::string>{"Kavrel.ini"}) << "a temporary file was left behind";
}

// The game's text is Windows-1252, the file's UTF-8: a name goes out in UTF-8
// and comes back in Windows-1252; an old file's Windows-1252 byte still reads
// as its letter, and a character the game cannot show reads as '?'.
TEST_F(ProfileTest, NamesAreUtf8InTheFile) {
    // The literal is split after \xe9 because a hex escape takes in every hex digit that follows,
    // and the next letter, e, is one.
    ASSERT_TRUE(WritePrivateProfileString("Floxar", "HighScore1", "40,2,Ren\xe9" "e M\xfcller", "Kavrel.ini"));
    ASSERT_TRUE(WritePrivateProfileString("Floxar", "HighScore2", "30,1,\x80\x8a\x9c\xff", "Kavrel.ini"));  // € Š œ ÿ
    EXPECT_EQ(ReadFile(PathOf()),
              "[Floxar]\n"
              "HighScore1=40,2,Ren\xc3\xa9" "e M\xc3\xbcller\n"
              "HighScore2=30,1,\xe2\x82\xac\xc5\xa0\xc5\x93\xc3\xbf\n");
    EXPECT_EQ(Get("Floxar", "HighScore1", ""), "40,2,Ren\xe9" "e M\xfcller");
    EXPECT_EQ(Get("Floxar", "HighScore2", ""), "30,1,\x80\x8a\x9c\xff");

    WriteFile(PathOf(),
              "[Floxar]\n"
              "HighScore1=40,2,Ren\xe9" "e\n"                 // written before the file was UTF-8
              "HighScore2=30,1,\xc5\x81ukasz \xe6\x9d\x8e\n"  // Ł and 李, typed into the file by hand
              "[Caf\xc3\xa9]\n"
              "D\xc3\xa9j\xc3\xa0=vu\n");
    // The byte E9 followed by a plain e is not valid UTF-8, so it is read as the Windows-1252
    // letter.
    EXPECT_EQ(Get("Floxar", "HighScore1", ""), "40,2,Ren\xe9" "e");
    // One '?' stands for each character, not for each byte: the first unknown letter has two bytes
    // in the file and the second has three.
    EXPECT_EQ(Get("Floxar", "HighScore2", ""), "30,1,?ukasz ?");
    EXPECT_EQ(Get("Caf\xe9", "D\xe9j\xe0", ""), "vu") << "names are looked up as the file spells them";
    // Writing back what was read keeps the file's bytes; a new value is UTF-8.
    const std::string before = ReadFile(PathOf());
    EXPECT_TRUE(WritePrivateProfileString("Floxar", "HighScore1", "40,2,Ren\xe9" "e", "Kavrel.ini"));
    // This text equals what a read gives for the line, so the line counts as unchanged. Otherwise
    // a program that saves back what it loaded would turn the letters it cannot show into real
    // question marks.
    EXPECT_TRUE(WritePrivateProfileString("Floxar", "HighScore2", "30,1,?ukasz ?", "Kavrel.ini"));
    EXPECT_EQ(ReadFile(PathOf()), before);
    // Only a changed value is encoded anew: the single byte E9 of the old line becomes C3 A9.
    EXPECT_TRUE(WritePrivateProfileString("Floxar", "HighScore1", "41,2,Ren\xe9" "e", "Kavrel.ini"));
    EXPECT_NE(ReadFile(PathOf()).find("HighScore1=41,2,Ren\xc3\xa9" "e\n"), std::string::npos);
    char list[64];
    const int n = GetPrivateProfileString("Caf\xe9", nullptr, "", list, sizeof list, "Kavrel.ini");
    // Names in a list are converted as values are. Four letters and their NUL make 5, although the
    // name takes 6 bytes in the file without a NUL.
    EXPECT_EQ(std::string(list, static_cast<std::size_t>(n)), std::string("D\xe9j\xe0\0", 5));
    // A 255-character name of two-byte letters is 510 bytes in the file and all of it comes back.
    const std::string accented(245, '\xe9');
    ASSERT_TRUE(WritePrivateProfileString("Floxar", "HighScore3", ("9,1," + accented).c_str(), "Kavrel.ini"));
    char buffer[256];
    // The size counts characters after conversion: 4 + 245 = 249 fit into 256, although the value
    // takes 4 + 490 = 494 bytes in the file.
    EXPECT_EQ(GetPrivateProfileString("Floxar", "HighScore3", "", buffer, sizeof buffer, "Kavrel.ini"), 249);
    EXPECT_EQ(std::string(buffer), "9,1," + accented);
}

// The limit lies in the reader's buffer, not in the file. The value has 9 + 250 = 259 characters;
// Get has room for 1023 and returns it whole, while a 256-byte buffer receives the first 255.
TEST_F(ProfileTest, ALongValueIsWrittenInFull) {
    std::string value = "12345,16," + std::string(250, 'n');
    ASSERT_EQ(value.size(), 259u);
    ASSERT_TRUE(WritePrivateProfileString("Floxar", "HighScore1", value.c_str(), "Kavrel.ini"));
    EXPECT_EQ(Get("Floxar", "HighScore1", ""), value);

    char buffer[256];
    EXPECT_EQ(GetPrivateProfileString("Floxar", "HighScore1", "", buffer, sizeof buffer, "Kavrel.ini"), 255);
    EXPECT_EQ(std::string(buffer), value.substr(0, 255));
}

// Every edit changes the lines it must and leaves every other byte as it was.
TEST_F(ProfileTest, EditsKeepEverythingElseByteForByte) {
    const std::string settings =
        "; Floxar settings\n"
        "[Display]\n"
        "Mode = wide\n"
        "\n"
        "[Floxar]\n"
        "Sound = 5\n"
        "AutoCursor=On\n"
        "; keep me\n"
        "\n"
        "[Other]\n"
        "x=1\n";
    // A null pointer asks for deletion: as the value it removes the key, as the key it removes the
    // whole section.
    const char* const kDelete = nullptr;
    struct Case {
        const char* what;
        std::string before;
        const char* section;
        const char* key;
        const char* value;
        std::string after;
    };
    // Where a line goes matters as much as its text. A new key is put after AutoCursor, before the
    // comment that closes the section. Deleting the section takes everything from its header up to
    // [Other], the comment and the blank line included. A new section gets a blank line before it
    // unless the file already ends in one. Added lines use the file's own line endings, and LF
    // where it has none to copy.
    const Case cases[] = {
        {"a value is replaced in place, spacing kept", settings, "Floxar", "Sound", "7",
         "; Floxar settings\n[Display]\nMode = wide\n\n[Floxar]\nSound = 7\nAutoCursor=On\n; keep me\n\n[Other]\nx=1\n"},
        {"the file's spelling of a key is kept", settings, "FLOXAR", "sound", "7",
         "; Floxar settings\n[Display]\nMode = wide\n\n[Floxar]\nSound = 7\nAutoCursor=On\n; keep me\n\n[Other]\nx=1\n"},
        {"a new key follows the section's last key", settings, "Floxar", "HighScore1", "1520,3,Alice",
         "; Floxar settings\n[Display]\nMode = wide\n\n[Floxar]\nSound = 5\nAutoCursor=On\nHighScore1=1520,3,Alice\n; keep me\n\n[Other]\nx=1\n"},
        {"a new section goes at the end", settings, "New", "Key", "v", settings + "\n[New]\nKey=v\n"},
        {"a null value deletes the key", settings, "Floxar", "AutoCursor", kDelete,
         "; Floxar settings\n[Display]\nMode = wide\n\n[Floxar]\nSound = 5\n; keep me\n\n[Other]\nx=1\n"},
        {"a null key deletes the section", settings, "Floxar", kDelete, kDelete,
         "; Floxar settings\n[Display]\nMode = wide\n\n[Other]\nx=1\n"},
        {"deleting a missing key changes nothing", settings, "Floxar", "Missing", kDelete, settings},
        {"writing the same value changes nothing", settings, "Floxar", "Sound", "5", settings},
        {"a value's own leading blanks replace the spacing after '='", "[A]\nk = \tv\n", "A", "k", "  v", "[A]\nk =  v\n"},
        {"so writing it again changes nothing", "[A]\nk=  v\n", "A", "k", "  v", "[A]\nk=  v\n"},
        {"duplicate lines of a deleted key go too", "[Floxar]\nSound=5\nsound=6\nX=1\n", "Floxar", "Sound", kDelete, "[Floxar]\nX=1\n"},
        {"CRLF endings are kept and used, a missing last one added", "[Floxar]\r\nSound=5", "Floxar", "AutoCursor", "Off",
         "[Floxar]\r\nSound=5\r\nAutoCursor=Off\r\n"},
        {"a new section in a CRLF file", "[A]\r\nx=1\r\n", "Floxar", "Sound", "5", "[A]\r\nx=1\r\n\r\n[Floxar]\r\nSound=5\r\n"},
        {"a key in a section with none", "[Floxar]", "Floxar", "Sound", "5", "[Floxar]\nSound=5\n"},
        {"a new section after a blank line needs no other", "[A]\nx=1\n\n", "B", "y", "2", "[A]\nx=1\n\n[B]\ny=2\n"},
        {"names are trimmed", "", " Floxar ", " Sound\t", "5", "[Floxar]\nSound=5\n"},
    };
    for (const Case& c : cases) {
        WriteFile(PathOf(), c.before);
        // Success means that the file now says what was asked, so cases that change nothing, such
        // as deleting a missing key, return true as well.
        EXPECT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, "Kavrel.ini")) << c.what;
        EXPECT_EQ(ReadFile(PathOf()), c.after) << c.what;
    }
}

// With no file, the key and the section are already gone, so both calls succeed and leave the
// directory empty.
TEST_F(ProfileTest, DeletingFromNoFileCreatesNone) {
    EXPECT_TRUE(WritePrivateProfileString("Floxar", "Sound", nullptr, "Kavrel.ini"));
    EXPECT_TRUE(WritePrivateProfileString("Floxar", nullptr, nullptr, "Kavrel.ini"));
    EXPECT_TRUE(Entries().empty());
}

TEST_F(ProfileTest, ReplacementKeepsPermissionsAndSymbolicLinks) {
    std::string real = PathOf("real.ini");
    WriteFile(real, "[Floxar]\nSound=5\n");
    // Set explicitly, because the mode of a newly made file depends on the umask of whoever runs
    // the tests.
    ASSERT_EQ(chmod(real.c_str(), 0640), 0);
    ASSERT_EQ(symlink(real.c_str(), PathOf().c_str()), 0);

    ASSERT_TRUE(WritePrivateProfileString("Floxar", "Sound", "6", "Kavrel.ini"));

    struct stat st{};
    // lstat describes the link itself and stat the file behind it; both are needed to see that the
    // link survived and that its target got the new text with the old mode.
    ASSERT_EQ(lstat(PathOf().c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced by a file";
    ASSERT_EQ(stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadFile(real), "[Floxar]\nSound=6\n");
}

TEST_F(ProfileTest, ALinkToAFileNotMadeYetGetsItsTargetCreated) {
    ASSERT_EQ(mkdir(PathOf("real").c_str(), 0700), 0);
    // The target is relative, so it counts from the directory that holds the link, not from the
    // directory the test runs in. The folder exists already; only the file is missing.
    ASSERT_EQ(symlink("real/Kavrel.ini", PathOf().c_str()), 0);
    ASSERT_TRUE(WritePrivateProfileString("Floxar", "Sound", "6", "Kavrel.ini"));
    struct stat st{};
    ASSERT_EQ(lstat(PathOf().c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced by a file";
    EXPECT_EQ(ReadFile(PathOf("real/Kavrel.ini")), "[Floxar]\nSound=6\n");
}

// The writes of one update reach the file together, or none does.
TEST_F(ProfileTest, AnUpdateIsOneReplacementOfTheFile) {
    WriteFile(PathOf(), "[Floxar]\nHighScore1=1,1,Old\n");
    // Inside the callback the profile calls work on the pending contents, while ReadFile goes
    // straight to the disk and so still shows the old line. The file is replaced once the callback
    // returns.
    EXPECT_EQ(UpdatePrivateProfile("Kavrel.ini", [this] {
                  WritePrivateProfileString("Floxar", "HighScore1", "3,1,New", "Kavrel.ini");
                  EXPECT_EQ(Get("Floxar", "HighScore1", ""), "3,1,New") << "its reads see its writes";
                  EXPECT_EQ(ReadFile(PathOf()), "[Floxar]\nHighScore1=1,1,Old\n") << "nothing written before the end";
                  WritePrivateProfileString("Floxar", "HighScore2", "2,1,Two", "Kavrel.ini");
              }),
              ProfileUpdate::Done);
    EXPECT_EQ(ReadFile(PathOf()), "[Floxar]\nHighScore1=3,1,New\nHighScore2=2,1,Two\n");

    // One refused write keeps the others off the disk too.
    ::testing::internal::CaptureStderr();
    // The line break in the second value would put Sound=0 on a line of its own, so that write is
    // refused. The callback ignores the results of its writes; the update itself remembers the
    // refusal and drops the first write, good as it was.
    EXPECT_EQ(UpdatePrivateProfile("Kavrel.ini", [] {
                  WritePrivateProfileString("Floxar", "HighScore1", "9,1,Nine", "Kavrel.ini");
                  WritePrivateProfileString("Floxar", "HighScore2", "8,1,Eve\nSound=0", "Kavrel.ini");
              }),
              ProfileUpdate::NotDone);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadFile(PathOf()), "[Floxar]\nHighScore1=3,1,New\nHighScore2=2,1,Two\n");

    // Writes that give every value as the file holds it replace nothing: a hard
    // link still shares the file, and a read-only one does not complain.
    ASSERT_EQ(link(PathOf().c_str(), PathOf("link").c_str()), 0);
    ASSERT_EQ(chmod(PathOf().c_str(), 0444), 0);
    struct stat before{};
    ASSERT_EQ(stat(PathOf().c_str(), &before), 0);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(UpdatePrivateProfile("Kavrel.ini", [] {
                  WritePrivateProfileString("Floxar", "HighScore1", "3,1,New", "Kavrel.ini");
                  WritePrivateProfileString("Floxar", "HighScore2", "2,1,Two", "Kavrel.ini");
              }),
              ProfileUpdate::Done);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    struct stat after{};
    ASSERT_EQ(stat(PathOf().c_str(), &after), 0);
    // Putting a new file in place of the old one would change the inode number and leave the
    // second name on the old file. The same inode with two links shows that the file was left in
    // place.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
}

// A write reads the file, changes it and replaces it. If two processes overlapped in this, the
// later replacement would drop the key the other had just added. Four processes with 15 keys each
// must therefore leave all 60 in the file.
TEST_F(ProfileTest, CopiesWritingAtOnceKeepEachOthersKeys) {
    constexpr int kCopies = 4, kKeys = 15;
    std::vector<pid_t> children;
    for (int copy = 0; copy < kCopies; ++copy) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            bool ok = true;
            for (int i = 0; i < kKeys; ++i) {
                std::string key = "Copy" + std::to_string(copy) + "Key" + std::to_string(i);
                // The write stands before ok, so the remaining keys are still written after one
                // has failed.
                ok = WritePrivateProfileString("Floxar", key.c_str(), "1", "Kavrel.ini") && ok;
            }
            // Leaving with _exit keeps the child out of the rest of the test and out of TearDown,
            // which would remove the directory the other processes are still using.
            _exit(ok ? 0 : 1);
        }
        children.push_back(child);
    }
    // Every child must have ended before the keys are counted, or one not yet written would look
    // lost.
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int copy = 0; copy < kCopies; ++copy)
        for (int i = 0; i < kKeys; ++i) {
            std::string key = "Copy" + std::to_string(copy) + "Key" + std::to_string(i);
            EXPECT_EQ(Get("Floxar", key.c_str(), "lost"), "1") << key;
        }
}

// The path contains a slash, so it is not placed in the configuration directory by name; the file
// appears exactly where the path says, and no Kavrel.ini is made beside it.
TEST_F(ProfileTest, AFileNameWithADirectoryIsUsedAsGiven) {
    std::string path = PathOf("elsewhere.ini");
    ASSERT_TRUE(WritePrivateProfileString("Floxar", "Sound", "5", path.c_str()));
    EXPECT_EQ(GetPrivateProfileInt("Floxar", "Sound", 3, path.c_str()), 5u);
    EXPECT_EQ(Entries(), std::vector<std::string>{"elsewhere.ini"});
}

}  // namespace
