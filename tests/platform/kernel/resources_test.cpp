/*
 * Registers menus, dialogs, accelerators and strings, then looks them up again by number, to pin
 * down who owns the data. The caller's tables or texts are spoiled between the two steps, so a
 * registry that kept pointers into them would hand back spoiled contents. Strings are read through
 * LoadString, whose size limit is checked too, while the other kinds come back as pointers that
 * are null for an unregistered id.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/resources.h"
#include "platform/win.h"

namespace {

// Overwrites a text in place, as a temporary's storage is reused once it is gone.
void Scribble(std::string& s) { std::fill(s.begin(), s.end(), '!'); }

TEST(Resources, MenusAreCopiedTextsIncluded) {
    std::vector<std::string> texts = {"&Game", "&New\tCtrl+N", "E&xit"};
    std::vector<MENUITEMTEMPLATE> items = {
        {MF_POPUP, 0, texts[0].c_str()},
        {MF_STRING, 100, texts[1].c_str()},
        {MF_SEPARATOR, 0, nullptr},
        {MF_STRING | MF_END, 104, texts[2].c_str()},
    };
    RegisterMenuResource(9200, items);
    // Spoiling has to come after registering and before the lookup. Scribble keeps length and
    // terminator, so a kept pointer to "&Game" would read as five exclamation marks.
    for (std::string& t : texts) Scribble(t);
    items.clear();

    const std::vector<MENUITEMTEMPLATE>* menu = kernel::FindMenuResource(9200);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->size(), 4u);
    EXPECT_STREQ((*menu)[1].text, "&New\tCtrl+N");
    EXPECT_EQ((*menu)[1].id, 100u);
    EXPECT_EQ((*menu)[2].text, nullptr);
    EXPECT_EQ((*menu)[3].flags, static_cast<UINT>(MF_STRING | MF_END));
    EXPECT_STREQ((*menu)[3].text, "E&xit");
    EXPECT_EQ(kernel::FindMenuResource(9201), nullptr);

    const MENUITEMTEMPLATE replacement[] = {{MF_STRING | MF_END, 1, "Only"}};
    // A plain array is accepted as well as a vector, and registering 9200 again replaces the four
    // items with this one instead of adding to them.
    RegisterMenuResource(9200, replacement);
    ASSERT_EQ(kernel::FindMenuResource(9200)->size(), 1u);
}

TEST(Resources, DialogsAreCopiedTextsIncluded) {
    std::string caption = "Floxar", face = "Helv", button = "OK", icon = "#201";
    std::vector<DLGITEMTEMPLATE> items = {
        {WC_BUTTON, button.c_str(), IDOK, BS_DEFPUSHBUTTON, 160, 12, 40, 14},
        {WC_STATIC, icon.c_str(), -1, SS_ICON, 12, 12, 18, 20},
    };
    RegisterDialogResource(9203, DLGTEMPLATE{WS_POPUP | WS_CAPTION, 0, 0, 212, 101, caption.c_str(), face.c_str(), 8, items});
    for (std::string* t : {&caption, &face, &button, &icon}) Scribble(*t);
    items.clear();

    const kernel::DialogResource* dialog = kernel::FindDialogResource(9203);
    ASSERT_NE(dialog, nullptr);
    const DLGTEMPLATE& t = dialog->Template();
    EXPECT_STREQ(t.caption, "Floxar");
    EXPECT_STREQ(t.faceName, "Helv");
    EXPECT_EQ(t.pointSize, 8);
    EXPECT_EQ(t.cx, 212);
    ASSERT_EQ(t.items.size(), 2u);
    // The template must view the items held by the DialogResource itself, as the caller's vector
    // has been cleared by now.
    EXPECT_EQ(t.items.data(), dialog->Items().data());
    EXPECT_STREQ(t.items[0].text, "OK");
    EXPECT_STREQ(t.items[0].className, "button");
    EXPECT_EQ(t.items[0].id, IDOK);
    EXPECT_STREQ(t.items[1].text, "#201");
    EXPECT_EQ(t.items[1].style, static_cast<DWORD>(SS_ICON));
    EXPECT_EQ(kernel::FindDialogResource(9204), nullptr);
}

TEST(Resources, AcceleratorsAreCopied) {
    std::vector<ACCEL> table = {{0, 14, 100}, {FVIRTKEY, VK_ESCAPE, 110}};
    RegisterAcceleratorResource(9202, table);
    table[0].cmd = 0;
    const std::vector<ACCEL>* found = kernel::FindAcceleratorResource(9202);
    ASSERT_NE(found, nullptr);
    ASSERT_EQ(found->size(), 2u);
    EXPECT_EQ((*found)[0].cmd, 100);
    EXPECT_EQ((*found)[1].key, VK_ESCAPE);
    EXPECT_EQ(kernel::FindAcceleratorResource(9299), nullptr);
}

TEST(Resources, LoadStringCopiesAtMostSizeMinusOneCharacters) {
    std::string text = "Stage cleared!\nAre you ready for the next stage?";
    RegisterStringResource(9913, text.c_str());
    Scribble(text);
    RegisterStringResource(9914, nullptr);

    struct Case {
        int id;
        int size;
        const char* expected;
    };
    // Size 16 leaves 15 characters and the terminator: "Stage cleared!" takes 14 and the line feed
    // is the 15th.
    const Case cases[] = {
        {9913, 256, "Stage cleared!\nAre you ready for the next stage?"},
        {9913, 16, "Stage cleared!\n"},
        {9913, 1, ""},
        {9914, 256, ""},  // registered empty
        {9999, 256, ""},  // unknown
    };
    for (const Case& c : cases) {
        char buffer[300];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(LoadString(nullptr, c.id, buffer, c.size), static_cast<int>(std::strlen(c.expected))) << c.id << " in " << c.size;
        EXPECT_STREQ(buffer, c.expected);
        // Sizes stay at or below 256 in a buffer of 300, so this index is the first byte
        // LoadString must leave alone.
        EXPECT_EQ(buffer[c.size], '#') << "wrote past the buffer";
    }
    // With size 0 there is no room even for a terminator.
    char untouched = '#';
    EXPECT_EQ(LoadString(nullptr, 9913, &untouched, 0), 0);
    EXPECT_EQ(untouched, '#');
}

}  // namespace
