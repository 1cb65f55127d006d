// The profile reader: any bytes as a settings file, read through the checks
// of the storage, the line-keeping text and GetPrivateProfileString with
// buffers of every awkward size. Text that passes must come back byte for byte.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_files.h"
#include "platform/kernel/profile_storage.h"
#include "platform/kernel/profile_text.h"
#include "platform/win.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string path = fuzz::ScratchDirectory() + "/fuzz.ini";
    fuzz::WriteScratchFile(path, text);

    const kernel::ProfileFile read = kernel::ReadProfileFile(path);
    if (read.state != kernel::ProfileFile::State::Read) return 0;
    if (read.text != text) abort();

    kernel::ProfileText profile(read.text);
    if (profile.Text() != text) abort();  // nothing changed: every byte as found

    // Every section and key the file names, through the program's own call,
    // into buffers of awkward sizes (each call reads the file again).
    static constexpr int kSizes[] = {1, 2, 17, 300};
    std::vector<char> buffer(300);
    GetPrivateProfileString(nullptr, nullptr, "", buffer.data(), kSizes[size % 4], path.c_str());
    int calls = 0;
    for (const std::string& section : profile.Sections()) {
        GetPrivateProfileString(section.c_str(), nullptr, "", buffer.data(), kSizes[calls++ % 4], path.c_str());
        for (const std::string& key : profile.Keys(section))
            GetPrivateProfileString(section.c_str(), key.c_str(), "d", buffer.data(), kSizes[calls++ % 4], path.c_str());
    }
    GetPrivateProfileInt("Floxar", "Sound", 3, path.c_str());

    // A value set reads back as written, whatever else the file holds.
    kernel::ProfileText edited(read.text);
    edited.Set("Floxar", "HighScore1", "1,2,Fuzz");
    edited.RemoveKey("Floxar", "AutoCursor");
    edited.RemoveSection("Other");
    if (edited.Value("Floxar", "HighScore1") != std::optional<std::string_view>("1,2,Fuzz")) abort();
    return 0;
}
