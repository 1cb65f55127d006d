/*
 * Turns help text into a File of topics, paragraphs and runs, and stops at the first error.
 * LoadHelpFile reads the bytes and passes them to ParseHelpText, which runs one Parser over them
 * line by line. Header lines open topics, and other lines add to the topic opened last. Link
 * targets are collected on the way and checked only at the end, since a link may point to a topic
 * further down. A failure at any stage leaves the File empty and a message in the error string.
 */
#include "platform/help/help_file.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <sstream>

namespace help {

// The map holds positions, not pointers, so it stays right when topics grows or the File is moved.
// The returned pointer does not: it is good only until topics changes.
const Topic* File::Find(int context) const {
    auto it = byContext.find(context);
    return it == byContext.end() ? nullptr : &topics[it->second];
}

namespace {

// A carriage return is stripped only at the end, which makes lines ending in CR LF read like those
// ending in LF. The result is a view into the caller's text.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Accepts "index" or a whole positive decimal number: "12" gives 12, while "0", "-3", "12x", an
// empty string and a number too large for int all fail and leave *out untouched.
bool ParseContext(std::string_view s, int* out) {
    if (s == "index") {
        *out = kIndexContext;
        return true;
    }
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || v <= 0) return false;
    *out = v;
    return true;
}

struct PendingLink {
    int line;
    int target;
};

class Parser {
public:
    Parser(File* out, std::string* error) : out_(out), error_(error) {}

    bool Parse(std::string_view text) {
        if (text.size() > kMaxHelpFileBytes) return Fail(0, "the file is too large to be a help file");
        // Reading the bytes as unsigned lets those above 127 pass; as signed values they would be
        // below 32 and be refused.
        for (unsigned char c : text)
            if (c < 32 && c != '\t' && c != '\n' && c != '\r') return Fail(0, "the file holds binary data");
        std::size_t pos = 0;
        int line = 0;
        while (pos < text.size()) {
            std::size_t nl = text.find('\n', pos);
            // The last line needs no newline, and a newline at the very end adds no empty line
            // after it, so line numbers match the text.
            std::string_view l = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
            pos = nl == std::string_view::npos ? text.size() : nl + 1;
            if (!Line(++line, l)) return false;
        }
        if (out_->title.empty()) return Fail(0, "no @title line");
        if (!out_->Find(kIndexContext)) return Fail(0, "no @index topic");
        for (const PendingLink& l : links_)
            if (!out_->Find(l.target)) return Fail(l.line, "link to topic " + std::to_string(l.target) + ", which the file lacks");
        return true;
    }

private:
    bool Fail(int line, const std::string& what) {
        *out_ = File{};
        *error_ = line > 0 ? "line " + std::to_string(line) + ": " + what : what;
        return false;
    }

    bool Line(int line, std::string_view raw) {
        // Tested on the untrimmed line, so only a '#' in the first column makes a comment. A
        // comment inside a paragraph does not end it, as inParagraph_ is left alone.
        if (!raw.empty() && raw.front() == '#') return true;
        std::string_view l = Trim(raw);
        if (l.empty()) {
            inParagraph_ = false;
            return true;
        }
        if (l.front() == '@') return Header(line, l);
        if (out_->topics.empty()) return Fail(line, "text before the first topic");
        Topic& topic = out_->topics.back();
        // The line is already trimmed, so an indented "- x" counts as an item, and a dash with
        // nothing after it is ordinary text.
        bool listItem = l.size() >= 2 && l[0] == '-' && l[1] == ' ';
        if (listItem) l = Trim(l.substr(2));
        // An item opens a new paragraph even with no blank line before it. Lines after it without
        // a dash continue the item until a blank line or a header.
        if (!inParagraph_ || listItem) {
            topic.paragraphs.push_back(Paragraph{{}, listItem});
            inParagraph_ = true;
        }
        return Text(line, l, topic.paragraphs.back());
    }

    bool Header(int line, std::string_view l) {
        inParagraph_ = false;
        std::size_t sp = l.find_first_of(" \t");
        std::string_view word = l.substr(0, sp);
        std::string_view rest = sp == std::string_view::npos ? std::string_view{} : Trim(l.substr(sp));
        if (word == "@title") {
            if (!out_->title.empty()) return Fail(line, "a second @title");
            if (!out_->topics.empty()) return Fail(line, "@title after the first topic");
            if (rest.empty()) return Fail(line, "@title without a title");
            out_->title = rest;
            return true;
        }
        if (out_->title.empty()) return Fail(line, "the file must begin with @title");
        int context = kIndexContext;
        std::string_view title = rest;
        if (word == "@topic") {
            std::size_t sp2 = rest.find_first_of(" \t");
            // ParseContext also accepts "index", so the second test is what keeps "@topic index"
            // from defining the index topic.
            if (!ParseContext(rest.substr(0, sp2), &context) || context == kIndexContext)
                return Fail(line, "@topic needs a context number above 0");
            title = sp2 == std::string_view::npos ? std::string_view{} : Trim(rest.substr(sp2));
        } else if (word != "@index") {
            return Fail(line, "unknown header " + std::string(word));
        }
        if (title.empty()) return Fail(line, std::string(word) + " without a title");
        // Must run before the push_back below: the current size is the position the new topic is
        // about to take. emplace doesn't replace an existing entry, which is how duplicates are
        // noticed.
        if (!out_->byContext.emplace(context, out_->topics.size()).second)
            return Fail(line, context == kIndexContext ? "a second @index" : "topic " + std::to_string(context) + " appears twice");
        out_->topics.push_back(Topic{context, std::string(title), {}});
        return true;
    }

    // Adds one line of a paragraph: plain text and [[target|text]] links.
    bool Text(int line, std::string_view l, Paragraph& p) {
        // Joins the lines of a paragraph with one space, so "one" and "two" on separate lines read
        // "one two".
        if (!p.runs.empty()) AddPlain(p, " ");
        while (!l.empty()) {
            std::size_t open = l.find("[[");
            if (open == std::string_view::npos) {
                if (l.find("]]") != std::string_view::npos) return Fail(line, "]] without [[");
                AddPlain(p, l);
                return true;
            }
            if (l.substr(0, open).find("]]") != std::string_view::npos) return Fail(line, "]] without [[");
            AddPlain(p, l.substr(0, open));
            std::size_t close = l.find("]]", open + 2);
            if (close == std::string_view::npos) return Fail(line, "a link without its closing ]]");
            // For "See [[12|Saving files]] now" the inner part is "12|Saving files", and the
            // paragraph gets three runs: "See ", "Saving files" linked to 12, and " now".
            std::string_view inner = l.substr(open + 2, close - open - 2);
            std::size_t bar = inner.find('|');
            int target = 0;
            if (bar == std::string_view::npos || !ParseContext(Trim(inner.substr(0, bar)), &target))
                return Fail(line, "a link must read [[number|text]] or [[index|text]]");
            std::string_view shown = Trim(inner.substr(bar + 1));
            if (shown.empty() || shown.find('|') != std::string_view::npos || shown.find("[[") != std::string_view::npos)
                return Fail(line, "a link needs a plain text to show");
            p.runs.push_back(help::Run{std::string(shown), target});
            links_.push_back(PendingLink{line, target});
            l = l.substr(close + 2);
        }
        return true;
    }

    // Extends the last run when that is plain too, so adjacent plain text stays in a single run.
    static void AddPlain(Paragraph& p, std::string_view s) {
        if (s.empty()) return;
        if (!p.runs.empty() && p.runs.back().link == kNoLink)
            p.runs.back().text += s;
        else
            p.runs.push_back(help::Run{std::string(s), kNoLink});
    }

    File* out_;
    std::string* error_;
    bool inParagraph_ = false;
    std::vector<PendingLink> links_;
};

}  // namespace

bool ParseHelpText(std::string_view text, File* out, std::string* error) {
    *out = File{};
    error->clear();
    return Parser(out, error).Parse(text);
}

bool LoadHelpFile(const std::string& path, File* out, std::string* error) {
    *out = File{};
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "the file cannot be read";
        return false;
    }
    std::string text;
    char buffer[4096];
    // The last read usually comes up short and fails, yet still delivers bytes, hence the gcount
    // test. A file of 5000 bytes arrives as 4096, then 904, then 0, which ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (text.size() > kMaxHelpFileBytes) break;  // stop reading: the parser refuses it
    }
    // Reaching the end also puts the stream in a failed state, so only bad() tells a real read
    // error from a normal finish.
    if (in.bad()) {
        *error = "the file cannot be read";
        return false;
    }
    return ParseHelpText(text, out, error);
}

}  // namespace help
