#include "platform/journal/journal.h"

#include <map>
#include <utility>

namespace journal {
namespace {

Source* source = nullptr;
bool recording = false;
std::vector<Entry> recorded;
// A replay's settings file: what the journal said last and what the game
// wrote since, for the reads the journal does not hold.
std::map<std::pair<std::string, std::string>, std::optional<std::string>> replayedSettings;

void Record(Entry e) {
    if (recording) recorded.push_back(std::move(e));
}

}  // namespace

void SetSource(Source* s) {
    source = s;
    replayedSettings.clear();
}

bool Replaying() { return source != nullptr && source->Deciding(); }

void StartRecording() {
    recorded.clear();
    recording = true;
}

void StopRecording() { recording = false; }

const std::vector<Entry>& Recorded() { return recorded; }

const Entry* NextOf(Entry::Kind kind) {
    if (!Replaying()) return nullptr;
    const Entry* e = source->Next();
    return e != nullptr && e->kind == kind ? e : nullptr;
}

void Take(const Entry& entry) {
    if (entry.kind == Entry::Kind::Input || entry.kind == Entry::Kind::Tick) source->SetClock(entry.ms);
    source->Take();
}

DWORD Seconds(DWORD live) {
    // What the journal does not hold is left for the runner to report.
    if (const Entry* e = NextOf(Entry::Kind::Seconds)) {
        live = e->seconds;
        Take(*e);
    }
    Entry e;
    e.kind = Entry::Kind::Seconds;
    e.seconds = live;
    Record(std::move(e));
    return live;
}

std::optional<std::string> Setting(std::string_view section, std::string_view key, std::optional<std::string_view> live) {
    std::optional<std::string> value;
    if (live) value = std::string(*live);
    if (source != nullptr && source->HoldsSettings()) {
        // Never the settings of whoever replays it: a key neither the journal
        // nor the game itself gave a value is not there.
        auto& known = replayedSettings[{std::string(section), std::string(key)}];
        const Entry* e = NextOf(Entry::Kind::Setting);
        if (e != nullptr && e->section == section && e->key == key) {
            known = e->value;
            Take(*e);
        }
        value = known;
    }
    Entry e;
    e.kind = Entry::Kind::Setting;
    e.section = std::string(section);
    e.key = std::string(key);
    e.value = value;
    Record(std::move(e));
    return value;
}

bool KeepSetting(std::string_view section, std::string_view key, const char* value) {
    if (source == nullptr || !source->HoldsSettings()) return false;
    auto& known = replayedSettings[{std::string(section), std::string(key)}];
    if (value) known = std::string(value);
    else known.reset();
    return true;
}

bool AudioOpened(const std::function<bool()>& open) {
    Entry e;
    e.kind = Entry::Kind::Audio;
    if (const Entry* recorded = NextOf(Entry::Kind::Audio)) {
        e.opened = recorded->opened;
        Take(*recorded);
    } else {
        // No replay, or one whose journal holds no answer here: a replay's
        // back end is the runner's, which has no device to ask.
        e.opened = open();
    }
    Record(e);
    return e.opened;
}

bool SettingsWritable() { return source == nullptr || !source->HoldsSettings(); }

bool TakeInput(backend::InputEvent* event) {
    const Entry* e = NextOf(Entry::Kind::Input);
    if (e == nullptr) return false;
    *event = e->input;
    Take(*e);
    return true;
}

void InputTaken(const backend::InputEvent& event, DWORD nowMs) {
    Entry e;
    e.kind = Entry::Kind::Input;
    e.ms = nowMs;
    e.input = event;
    Record(std::move(e));
}

void TickTaken(UINT id, DWORD nowMs) {
    Entry e;
    e.kind = Entry::Kind::Tick;
    e.ms = nowMs;
    e.timer = id;
    Record(std::move(e));
}

}  // namespace journal
