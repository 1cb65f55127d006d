// The help file that ships with the program answers every request it gets,
// and the index leads to every topic.
#include <gtest/gtest.h>

#include <set>

#include "platform/help/help_file.h"
#include "shell/commands.h"

namespace {

// The check is an EXPECT because gtest's fatal ASSERT cannot be used in a function that returns a
// value. After a failed load the file is still returned, and the tests' own ASSERTs stop them.
help::File Shipped() {
    help::File file;
    std::string error;
    EXPECT_TRUE(help::LoadHelpFile(std::string(FLOXAR_SOURCE_DIR) + "/src/res/devizov.hlp", &file, &error)) << error;
    return file;
}

TEST(HelpFile, LoadsAndHoldsTheIndexAndEveryTopicTheProgramAsksFor) {
    const help::File file = Shipped();
    for (int context : {help::kIndexContext, int{TOPIC_HOW_TO_PLAY}, int{TOPIC_COMMANDS}, int{TOPIC_GAME_MENU}, int{TOPIC_OPTION_MENU},
                        int{TOPIC_SETTINGS}, int{TOPIC_COLOUR_MARKS}, int{TOPIC_VOLUME}}) {
        const help::Topic* topic = file.Find(context);
        // Fatal, because the next check dereferences the topic.
        ASSERT_NE(topic, nullptr) << "topic " << context;
        EXPECT_FALSE(topic->paragraphs.empty()) << "topic " << context;
    }
}

TEST(HelpFile, TheIndexLinksToEveryTopic) {
    const help::File file = Shipped();
    // Calling front() on an empty list is undefined, so the test must stop here.
    ASSERT_FALSE(file.topics.empty());
    // Links are collected from the first topic alone, which is taken to be the index; the index
    // need not link to itself.
    std::set<int> linked;
    for (const help::Paragraph& p : file.topics.front().paragraphs)
        for (const help::Run& run : p.runs)
            if (run.link != help::kNoLink) linked.insert(run.link);
    for (const help::Topic& topic : file.topics)
        if (topic.context != help::kIndexContext) {
            EXPECT_TRUE(linked.count(topic.context)) << topic.title;
        }
}

}  // namespace
