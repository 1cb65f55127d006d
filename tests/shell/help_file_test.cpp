// The help file that ships beside the program answers every request it gets.
#include <gtest/gtest.h>

#include "platform/help/help_file.h"

TEST(HelpFile, LoadsAndHoldsTheIndexAndEveryTopicTheProgramAsksFor) {
    help::File file;
    std::string error;
    ASSERT_TRUE(help::LoadHelpFile(std::string(FLOXAR_SOURCE_DIR) + "/src/res/devizov.hlp", &file, &error)) << error;
    for (int context : {help::kIndexContext, 10, 15, 16, 17, 18}) {
        const help::Topic* topic = file.Find(context);
        ASSERT_NE(topic, nullptr) << "topic " << context;
        EXPECT_FALSE(topic->paragraphs.empty()) << "topic " << context;
    }
}
