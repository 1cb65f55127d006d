// A help file in our own text format (docs/help-format.md): a title, an index
// topic and numbered topics made of paragraphs with links between them.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace help {

inline constexpr int kIndexContext = 0;  // the index topic answers to context 0
inline constexpr int kNoLink = -1;

struct Run {
    std::string text;
    int link = kNoLink;  // context of the topic it jumps to, or kNoLink
};

struct Paragraph {
    std::vector<Run> runs;
    bool listItem = false;  // began with "- "
};

struct Topic {
    int context = kIndexContext;
    std::string title;
    std::vector<Paragraph> paragraphs;
};

struct File {
    std::string title;
    std::vector<Topic> topics;  // the index first
    std::unordered_map<int, std::size_t> byContext;  // context -> place in topics, kept by the parser

    const Topic* Find(int context) const;
};

// Files larger than this are not help files.
inline constexpr std::size_t kMaxHelpFileBytes = 1u << 20;

// Fills *out and returns true, or says in *error what is wrong and where
// ("line 12: ...") and leaves *out empty.
bool ParseHelpText(std::string_view text, File* out, std::string* error);
bool LoadHelpFile(const std::string& path, File* out, std::string* error);

}  // namespace help
