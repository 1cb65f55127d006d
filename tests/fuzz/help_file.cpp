// The help engine's reader: any bytes as a help file. A file it takes must
// hold the index and every topic its links name.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/help/help_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    help::File file;
    std::string error;
    if (!help::ParseHelpText(std::string_view(reinterpret_cast<const char*>(data), size), &file, &error)) {
        if (error.empty() || !file.topics.empty()) abort();
        return 0;
    }
    if (file.title.empty() || !file.Find(help::kIndexContext)) abort();
    for (const help::Topic& topic : file.topics) {
        if (file.Find(topic.context) != &topic) abort();
        for (const help::Paragraph& p : topic.paragraphs)
            for (const help::Run& run : p.runs)
                if (run.link != help::kNoLink && !file.Find(run.link)) abort();
    }
    return 0;
}
