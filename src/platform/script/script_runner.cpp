#include "platform/script/script_runner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <vector>

#include "platform/backend/headless/headless_backend.h"
#include "platform/backend/headless/png_file.h"
#include "platform/script/script_parser.h"
#include "platform/journal/journal.h"
#include "platform/voice/sound_log.h"
#include "platform/user/modal.h"
#include "platform/user/screen.h"

namespace script {
namespace {

using backend::HeadlessBackend;
using backend::InputEvent;
using Idle = HeadlessBackend::IdleResult;

// Thrown when the program will not end after the script is over; unwinds to
// RunScript so that the run still stops.
struct ProgramWontEnd {};

// Rounds of "end the modals, close the main window" before giving up on a
// program that does not end.
constexpr int kQuitRounds = 16;

InputEvent Mouse(InputEvent::Kind kind, POINT at) {
    InputEvent e{kind};
    e.x = at.x;
    e.y = at.y;
    return e;
}

InputEvent Key(InputEvent::Kind kind, int virtualKey) {
    InputEvent e{kind};
    e.virtualKey = virtualKey;
    return e;
}

// Between a `journal` line and its `journal-end`, the program takes its input,
// ticks, seconds, settings and sound device from the journal lines at its own
// decisions; the other lines run when it has nothing left to do.
class ScriptRun final : public journal::Source {
public:
    ScriptRun(std::string path, std::vector<Command> commands, const Hooks& hooks, HeadlessBackend& backend)
        : path_(std::move(path)), commands_(std::move(commands)), hooks_(hooks), backend_(backend) {}

    Idle OnIdle() {
        // The rest of a click, key or typed text: one event each time the
        // program has handled everything the previous one caused.
        if (!gesture_.empty()) {
            backend_.QueueInput(gesture_.front());
            gesture_.pop_front();
            return Idle::Progress;
        }
        while (!quitting_ && next_ < commands_.size()) {
            const Command& c = commands_[next_];
            if (c.kind == Command::Kind::JournalEntry) {
                // Let the program look once more; a line it still leaves is
                // one the recorded program took and this one does not.
                if (journalMode_ && wokeFor_ != next_) {
                    wokeFor_ = next_;
                    return Idle::Wake;
                }
                // Reads the recorded program made while it closed: the end
                // of the script closes this one, and it takes them then.
                if (journalMode_ && OnlyReadsLeft()) break;
                Report(c.line, "the replay went another way than the recording: the program does not take this line here");
                failed_ = true;
                quitting_ = true;
                break;
            }
            ++next_;
            switch (Run(c)) {
                case Outcome::NextLine: break;
                case Outcome::GaveWork: return Idle::Progress;
                case Outcome::Failed: failed_ = true; [[fallthrough]];
                case Outcome::Quit: quitting_ = true; break;
            }
        }
        quitting_ = true;
        return Quit();
    }

    bool failed() const { return failed_; }

    bool OnlyReadsLeft() const {
        for (std::size_t i = next_; i < commands_.size(); ++i) {
            const Command& c = commands_[i];
            using K = Command::Kind;
            if (c.kind == K::JournalEntry ? c.entry.kind == journal::Entry::Kind::Input || c.entry.kind == journal::Entry::Kind::Tick
                                          : c.kind != K::JournalEnd && c.kind != K::EndDump && c.kind != K::Quit)
                return false;
        }
        return true;
    }

    // The `end-dump` lines, written now that the program has ended.
    void WriteEndDumps() {
        for (const Command& c : commands_)
            if (c.kind == Command::Kind::EndDump && Dump(c) == Outcome::Failed) failed_ = true;
    }

    // A leading `journal` line runs before the program starts: its settings
    // and seconds are read before it first waits.
    // So does the screen it names: the game's windows are placed on it.
    void RunLeadingJournalStart() {
        if (next_ >= commands_.size() || commands_[next_].kind != Command::Kind::JournalStart) return;
        const POINT screen = commands_[next_].point;
        if (screen.x > 0) backend_.SetScreenSize(backend::Backend::Extent{static_cast<int>(screen.x), static_cast<int>(screen.y)});
        Run(commands_[next_++]);
    }

    bool Deciding() override { return journalMode_; }
    bool HoldsSettings() override { return holdsSettings_; }
    const journal::Entry* Next() override {
        if (!journalMode_ || next_ >= commands_.size() || commands_[next_].kind != Command::Kind::JournalEntry) return nullptr;
        return &commands_[next_].entry;
    }
    void Take() override { ++next_; }
    void SetClock(DWORD ms) override { backend_.SetClock(ms); }

    // The first line the program ended before, if any needed running (a
    // `quit` or `journal-end` after the program has closed itself asks for nothing).
    const Command* Unrun() const {
        if (quitting_) return nullptr;
        using K = Command::Kind;
        for (std::size_t i = next_; i < commands_.size(); ++i)
            if (commands_[i].kind != K::Quit && commands_[i].kind != K::EndDump && commands_[i].kind != K::JournalEnd) return &commands_[i];
        return nullptr;
    }

    void Report(int line, const std::string& message) const {
        std::fprintf(stderr, "%s:%d: %s\n", path_.c_str(), line, message.c_str());
    }

private:
    enum class Outcome { NextLine, GaveWork, Failed, Quit };

    HWND Window(std::string_view name) const {
        HWND w = hooks_.window ? hooks_.window(name) : nullptr;
        return (w && IsWindow(w)) ? w : nullptr;
    }

    Outcome Fail(const Command& c, const std::string& message) {
        Report(c.line, message);
        return Outcome::Failed;
    }

    // Hands the program the first event now and keeps the rest for later idles.
    Outcome Give(std::vector<InputEvent> events) {
        backend_.QueueInput(events.front());
        gesture_.assign(events.begin() + 1, events.end());
        return Outcome::GaveWork;
    }

    Outcome Run(const Command& c) {
        using K = Command::Kind;
        switch (c.kind) {
            case K::JournalStart:
                backend_.SetSeconds(c.number);
                journalMode_ = true;
                holdsSettings_ = true;
                return Outcome::NextLine;
            case K::JournalEnd:
                journalMode_ = false;  // from here timers run by the clock again
                return Outcome::NextLine;
            case K::JournalEntry:  // taken by the program, never run here
            case K::EndDump:       // written once the program has ended
                return Outcome::NextLine;
            case K::Time:
                backend_.SetSeconds(c.number);
                return Outcome::NextLine;
            case K::Wait:
                backend_.StartWait(c.number);
                return Outcome::GaveWork;
            case K::Move:
            case K::Click: {
                HWND main = Window("main");
                if (!main) return Fail(c, std::string(c.kind == K::Move ? "move" : "click") + ": there is no main window yet");
                POINT at = c.point;
                ClientToScreen(main, &at);
                return Click(at, c.kind == K::Click);
            }
            case K::ScreenClick:
                return Click(c.point, true);
            case K::Key: {
                std::vector<InputEvent> events;
                for (int m : c.chord.modifiers) events.push_back(Key(InputEvent::Kind::KeyDown, m));
                events.push_back(Key(InputEvent::Kind::KeyDown, c.chord.key));
                events.push_back(Key(InputEvent::Kind::KeyUp, c.chord.key));
                for (auto m = c.chord.modifiers.rbegin(); m != c.chord.modifiers.rend(); ++m)
                    events.push_back(Key(InputEvent::Kind::KeyUp, *m));
                return Give(std::move(events));
            }
            case K::Type: {
                std::vector<InputEvent> events;
                for (char ch : c.text) {
                    InputEvent e{InputEvent::Kind::Char};
                    e.character = static_cast<unsigned char>(ch);
                    events.push_back(e);
                }
                return Give(std::move(events));
            }
            case K::Close:  // as the window manager asks, whatever is open
                return Give({InputEvent{InputEvent::Kind::CloseRequest}});
            case K::Screenshot:
                return Screenshot(c);
            case K::Dump:
                return Dump(c);
            case K::SoundLog:
                if (!WriteSoundLog(c.text)) return Fail(c, "sound-log: cannot write '" + c.text + "'");
                return Outcome::NextLine;
            case K::Quit:
                return Outcome::Quit;
        }
        return Outcome::NextLine;
    }

    Outcome Click(POINT at, bool press) {
        std::vector<InputEvent> events{Mouse(InputEvent::Kind::MouseMove, at)};
        if (press) {
            events.push_back(Mouse(InputEvent::Kind::ButtonDown, at));
            events.push_back(Mouse(InputEvent::Kind::ButtonUp, at));
        }
        return Give(std::move(events));
    }

    Outcome Screenshot(const Command& c) {
        gdi::Surface shot;
        if (c.target == ShotTarget::Screen) {
            user::ComposeScreen(shot, true);
        } else {
            const char* name = c.target == ShotTarget::Main ? "main" : "next";
            HWND w = Window(name);
            if (!w || !user::CopyClientPixels(w, shot))
                return Fail(c, std::string("screenshot: there is no ") + name + " window to take");
        }
        if (!WritePng(c.text, shot)) return Fail(c, "screenshot: cannot write '" + c.text + "'");
        return Outcome::NextLine;
    }

    Outcome Dump(const Command& c) {
        if (!hooks_.dump) return Fail(c, "dump: this program has no state to dump");
        std::string json = hooks_.dump();
        if (json.empty() || json.back() != '\n') json += '\n';
        std::ofstream out(c.text, std::ios::binary | std::ios::trunc);
        if (out) out << json;
        if (out) out.close();
        if (!out) return Fail(c, "dump: cannot write '" + c.text + "': " + std::strerror(errno));
        return Outcome::NextLine;
    }

    // Ends what is open and closes the main window as its system menu's Close
    // would. Each step happens on its own idle, so a dialog's loop has unwound
    // before the close arrives.
    Idle Quit() {
        HWND main = Window("main");
        if (!main || ++quitRounds_ > kQuitRounds) throw ProgramWontEnd{};
        // The first round ends the modals even if the main window looks free:
        // a dialog owned by another window must not outlive its program.
        if (!modalsEnded_ || !IsWindowEnabled(main)) {
            user::EndModalsAsOk();
            modalsEnded_ = true;
        } else {
            PostMessage(main, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        return Idle::Wake;
    }

    std::string path_;
    std::vector<Command> commands_;
    const Hooks& hooks_;
    HeadlessBackend& backend_;
    std::deque<InputEvent> gesture_;
    std::size_t next_ = 0;
    bool quitting_ = false;
    bool failed_ = false;
    int quitRounds_ = 0;
    bool modalsEnded_ = false;
    bool journalMode_ = false;
    bool holdsSettings_ = false;
    std::size_t wokeFor_ = static_cast<std::size_t>(-1);
};

// A script is a file or a pipe of text, never a directory or a device, and
// far below this size.
constexpr std::size_t kMaxScriptBytes = 16u << 20;

// Reads the whole script; on failure says why in *reason.
bool ReadScript(const std::string& path, std::string* text, std::string* reason) {
    // Looked at before opening, so that a device is never opened at all.
    struct stat st{};
    if (stat(path.c_str(), &st) != 0) {
        *reason = std::strerror(errno);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        *reason = "it is a directory";
        return false;
    }
    if (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode)) {
        *reason = "it is not a file";
        return false;
    }
    const std::string tooLarge = "it is larger than " + std::to_string(kMaxScriptBytes >> 20) + " MiB";
    if (static_cast<unsigned long long>(st.st_size) > kMaxScriptBytes) {
        *reason = tooLarge;
        return false;
    }
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *reason = std::strerror(errno);
        return false;
    }
    text->clear();
    char buffer[65536];
    while (true) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) *reason = std::strerror(errno);
        if (n <= 0) break;
        // A pipe has no size to look at first: count as it comes.
        if (text->size() + static_cast<std::size_t>(n) > kMaxScriptBytes) {
            *reason = tooLarge;
            break;
        }
        text->append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return reason->empty();
}

}  // namespace

int RunScript(const std::string& path, const Hooks& hooks, const std::function<int()>& program) {
    std::string text;
    std::string reason;
    if (!ReadScript(path, &text, &reason)) {
        std::fprintf(stderr, "%s: cannot read the script: %s\n", path.c_str(), reason.c_str());
        return 2;
    }
    std::vector<Command> commands;
    ParseError error;
    if (!ParseScript(text, &commands, &error)) {
        std::fprintf(stderr, "%s:%d: %s\n", path.c_str(), error.line, error.message.c_str());
        return 2;
    }

    HeadlessBackend& headless = backend::Headless();
    backend::Backend& previous = backend::Current();
    headless.Reset();
    ScriptRun run(path, std::move(commands), hooks, headless);
    headless.SetIdleHandler([&run] { return run.OnIdle(); });
    backend::SetBackend(&headless);
    journal::SetSource(&run);
    run.RunLeadingJournalStart();

    int status = 0;
    bool ended = true;
    try {
        status = program();
    } catch (const ProgramWontEnd&) {
        ended = false;
    }
    journal::SetSource(nullptr);
    headless.SetIdleHandler(nullptr);
    backend::SetBackend(&previous);

    if (!ended) {
        std::fprintf(stderr, "%s: the program did not end when the script was over\n", path.c_str());
        return 2;
    }
    run.WriteEndDumps();
    if (run.failed()) return 2;
    if (const Command* unrun = run.Unrun()) {
        run.Report(unrun->line, "the program ended before this line could run");
        return 2;
    }
    return status;
}

}  // namespace script
