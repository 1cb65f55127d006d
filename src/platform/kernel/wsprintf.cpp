// wsprintf as the 16-bit desktop had it: an int is a 16-bit word there, so %d,
// %u, %x and %c take 16 bits of their argument (40000 prints as -25536 with %d)
// and the 'l' size gives 32 bits. Flags '-', '0' and '#', a width and a
// precision are understood; '*' widths and floating point are not, as they were
// not then. Any other character after '%' is copied as it stands.
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/win.h"

namespace {

// Writes into buffer up to its capacity and silently drops the rest.
class BoundedText {
public:
    BoundedText(char* buffer, std::size_t capacity) : buffer_(buffer), capacity_(capacity) {}

    void Put(char c) {
        if (length_ < capacity_) buffer_[length_++] = c;
    }
    void Put(std::string_view s) {
        for (char c : s) Put(c);
    }
    void Repeat(char c, int count) {
        for (; count > 0 && length_ < capacity_; --count) Put(c);
    }
    std::size_t Finish() {
        buffer_[length_] = '\0';
        return length_;
    }

private:
    char* buffer_;
    std::size_t capacity_;
    std::size_t length_ = 0;
};

struct Conversion {
    bool left = false;
    bool zero = false;
    bool alternate = false;
    int width = 0;
    int precision = -1;
};

void PutPadded(BoundedText& out, const Conversion& conv, std::string_view prefix, std::string_view body) {
    int length = static_cast<int>(prefix.size() + body.size());
    int padding = conv.width > length ? conv.width - length : 0;
    if (conv.left) {
        out.Put(prefix);
        out.Put(body);
        out.Repeat(' ', padding);
    } else if (conv.zero) {
        out.Put(prefix);
        out.Repeat('0', padding);
        out.Put(body);
    } else {
        out.Repeat(' ', padding);
        out.Put(prefix);
        out.Put(body);
    }
}

void PutNumber(BoundedText& out, Conversion conv, std::uint32_t magnitude, bool negative, unsigned base, bool upper) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char text[40];
    int n = 0;
    do {
        text[sizeof text - 1 - n++] = digits[magnitude % base];
        magnitude /= base;
    } while (magnitude != 0);
    int precision = conv.precision > 32 ? 32 : conv.precision;
    while (n < precision) text[sizeof text - 1 - n++] = '0';
    std::string_view prefix = negative ? "-" : (conv.alternate && base == 16) ? (upper ? "0X" : "0x") : "";
    if (conv.precision >= 0) conv.zero = false;
    PutPadded(out, conv, prefix, std::string_view(text + sizeof text - n, static_cast<std::size_t>(n)));
}

int ReadCount(const char*& p) {
    int n = 0;
    while (*p >= '0' && *p <= '9') {
        if (n < 100000) n = n * 10 + (*p - '0');  // no width is wider than any buffer we fill
        ++p;
    }
    return n;
}

}  // namespace

int wsprintf(LPSTR buffer, int size, LPCSTR format, ...) {
    if (!buffer || size <= 0) return 0;
    BoundedText out(buffer, static_cast<std::size_t>(size - 1));
    if (!format) return static_cast<int>(out.Finish());

    va_list args;
    va_start(args, format);
    for (const char* p = format; *p; ++p) {
        if (*p != '%') {
            out.Put(*p);
            continue;
        }
        ++p;
        Conversion conv;
        for (;; ++p) {
            if (*p == '-') conv.left = true;
            else if (*p == '0') conv.zero = true;
            else if (*p == '#') conv.alternate = true;
            else break;
        }
        conv.width = ReadCount(p);
        if (*p == '.') {
            ++p;
            conv.precision = ReadCount(p);
        }
        bool wide = false;
        if (*p == 'l' || *p == 'h') wide = *p++ == 'l';
        switch (*p) {
        case 'd':
        case 'i': {
            std::int32_t v = va_arg(args, int);
            if (!wide) v = static_cast<std::int16_t>(v);
            std::uint32_t magnitude = v < 0 ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
            PutNumber(out, conv, magnitude, v < 0, 10, false);
            break;
        }
        case 'u':
        case 'x':
        case 'X': {
            std::uint32_t v = va_arg(args, unsigned);
            if (!wide) v = static_cast<std::uint16_t>(v);
            PutNumber(out, conv, v, false, *p == 'u' ? 10 : 16, *p == 'X');
            break;
        }
        case 'c': {
            char c = static_cast<char>(va_arg(args, int));
            conv.zero = false;
            PutPadded(out, conv, "", std::string_view(&c, 1));
            break;
        }
        case 's': {
            const char* s = va_arg(args, const char*);
            std::string_view text = s ? s : "(null)";
            if (conv.precision >= 0 && text.size() > static_cast<std::size_t>(conv.precision)) text = text.substr(0, static_cast<std::size_t>(conv.precision));
            conv.zero = false;
            PutPadded(out, conv, "", text);
            break;
        }
        case '\0':
            --p;  // a lone '%' at the end prints nothing
            break;
        default:
            out.Put(*p);  // "%%" and anything unknown
            break;
        }
    }
    va_end(args);
    return static_cast<int>(out.Finish());
}
