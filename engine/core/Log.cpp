/*
 * Sends each log line that passes the level filter to stderr and then to the registered sinks in
 * the order they were added. LogCapture is such a sink, storing lines for as long as it lives. The
 * shared state has no lock.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <utility>

namespace engine {
namespace {

struct LogState {
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextId = 1;
    LogLevel minLevel = LogLevel::Info;
    bool stderrEnabled = true;
};

// Built on first use, so logging also works from the initialisers of other static objects.
LogState& State() {
    static LogState state;
    return state;
}

const char* LevelTag(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

}  // namespace

void Log::Write(LogLevel level, std::string_view line) {
    LogState& s = State();
    if (static_cast<int>(level) < static_cast<int>(s.minLevel)) {
        // A filtered line reaches no sink either, so LogCapture does not see it.
        return;
    }
    if (s.stderrEnabled) {
        // The precision bounds the print because a string_view need not end in a null character.
        std::fprintf(stderr, "[%s] %.*s\n", LevelTag(level), static_cast<int>(line.size()), line.data());
    }
    for (auto& [id, sink] : s.sinks) {
        // A sink must not add or remove sinks here: that would invalidate this loop.
        sink(level, line);
    }
}

void Log::SetMinLevel(LogLevel level) {
    State().minLevel = level;
}
LogLevel Log::MinLevel() {
    return State().minLevel;
}

int Log::AddSink(Sink sink) {
    LogState& s = State();
    int id = s.nextId++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    auto& sinks = State().sinks;
    std::erase_if(sinks, [id](const auto& entry) { return entry.first == id; });
}

void Log::SetStderrEnabled(bool enabled) {
    State().stderrEnabled = enabled;
}

// True only if this capture turns stderr off, so the destructor does not enable output that was
// already muted.
LogCapture::LogCapture(bool muteStderr) : m_MutedStderr(muteStderr && State().stderrEnabled) {
    m_SinkId = Log::AddSink([this](LogLevel level, std::string_view text) {
        m_Lines.push_back(Line{level, std::string(text)});
    });
    if (m_MutedStderr) {
        Log::SetStderrEnabled(false);
    }
}

LogCapture::~LogCapture() {
    // The sink holds a pointer to this object and must go before the object does.
    Log::RemoveSink(m_SinkId);
    if (m_MutedStderr) {
        Log::SetStderrEnabled(true);
    }
}

bool LogCapture::Contains(std::string_view fragment) const {
    return Count(fragment) > 0;
}

// Counts matching lines, not occurrences: a line holding the fragment twice adds 1.
int LogCapture::Count(std::string_view fragment) const {
    int n = 0;
    for (const Line& line : m_Lines) {
        if (line.text.find(fragment) != std::string::npos) {
            ++n;
        }
    }
    return n;
}

}  // namespace engine
