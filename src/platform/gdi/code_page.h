// Windows-1252, the character set of the window system's text: what the fonts
// draw, what the edit control holds, what the profile services hand the game.
// The world outside (typed text, the settings file) speaks UTF-8; these turn
// one into the other.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace gdi {

// The character a byte stands for. The five bytes Windows-1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the control characters
// of the same number, so that every byte goes out and comes back as itself.
char32_t UnicodeOfWindows1252(unsigned char byte);

// The byte for a character, or nothing for one beyond Windows-1252.
std::optional<unsigned char> Windows1252Of(char32_t c);

// The character whose UTF-8 sequence starts at text[*at], moving *at past it;
// nothing (and *at moved one byte on) where no well-formed sequence starts
// there: a stray or missing continuation byte, an overlong form, a surrogate,
// or a value beyond U+10FFFF.
std::optional<char32_t> NextUtf8(std::string_view text, std::size_t* at);

// Appends the UTF-8 sequence of a character (U+10FFFF at most, no surrogate).
void AppendUtf8(std::string& out, char32_t c);

std::string Utf8FromWindows1252(std::string_view text);

// Text from outside made Windows-1252: each well-formed UTF-8 sequence is its
// character, and each byte that starts none is taken as a Windows-1252 byte
// (text written before the file was UTF-8). A character beyond Windows-1252
// becomes `beyond`, or is left out where `beyond` is nothing.
std::string Windows1252FromUtf8(std::string_view text, std::optional<char> beyond);

// Typed text as the window system takes it: each character of Windows-1252
// that is not a control character, in that set; any other character, and any
// byte that starts no UTF-8 sequence, is left out.
std::string TypedWindows1252(std::string_view utf8);

}  // namespace gdi
