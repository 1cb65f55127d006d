// The settings file as the browser's storage hands it back. The page stores
// one character for each byte of the file (web_library.js); the program makes
// the file again of the stored text's UTF-16 code units.
//  - The input's bytes as a file: stored and read back, every byte as it was,
//    those above 0x7F and the UTF-8 of characters above U+00FF included.
//  - The input's byte pairs as any stored text (a hand edit in the browser's
//    tools): it reads without fault; one with a unit above U+00FF becomes the
//    well-formed UTF-8 of its characters, and the file it made, stored again,
//    reads back the same.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/gdi/code_page.h"
#include "platform/kernel/profile_storage.h"

namespace {

[[noreturn]] void Mismatch(const char* what) {
    std::fprintf(stderr, "stored_text: %s\n", what);
    std::abort();
}

// What the page stores for a file.
std::u16string Stored(std::string_view file) {
    std::u16string text;
    for (char b : file) text += static_cast<char16_t>(static_cast<unsigned char>(b));
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (kernel::FileOfStoredText(Stored(bytes)) != bytes) Mismatch("a stored file came back changed");

    std::u16string text;
    for (std::size_t i = 0; i + 1 < size; i += 2) text += static_cast<char16_t>(data[i] | data[i + 1] << 8);
    const std::string file = kernel::FileOfStoredText(text);
    if (kernel::FileOfStoredText(Stored(file)) != file) Mismatch("the file made of a stored text changed when stored again");

    bool beyondLatin1 = false;
    for (char16_t unit : text) beyondLatin1 = beyondLatin1 || unit > 0xFF;
    if (!beyondLatin1) {
        if (file != std::string(text.begin(), text.end())) Mismatch("a text of bytes did not become those bytes");
        return 0;
    }
    // Character by character: a surrogate pair is its character, any other
    // surrogate U+FFFD, every other unit itself.
    std::size_t at = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;
        const std::optional<char32_t> read = gdi::NextUtf8(file, &at);
        if (!read) Mismatch("the file is not well-formed UTF-8");
        if (*read != c) Mismatch("the file holds another character than the text");
    }
    if (at != file.size()) Mismatch("the file holds more than the text's characters");
    return 0;
}
