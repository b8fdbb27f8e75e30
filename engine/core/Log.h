// Log: the engine's debug log. Lines go to every attached sink; stderr by default, a capture sink in tests.
#pragma once

#include <fmt/format.h>

#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Write(LogLevel level, std::string_view line);

    template <class... A>
    static void Debug(fmt::format_string<A...> f, A&&... a) {
        Format(LogLevel::Debug, f, std::forward<A>(a)...);
    }
    template <class... A>
    static void Info(fmt::format_string<A...> f, A&&... a) {
        Format(LogLevel::Info, f, std::forward<A>(a)...);
    }
    template <class... A>
    static void Warning(fmt::format_string<A...> f, A&&... a) {
        Format(LogLevel::Warning, f, std::forward<A>(a)...);
    }
    template <class... A>
    static void Error(fmt::format_string<A...> f, A&&... a) {
        Format(LogLevel::Error, f, std::forward<A>(a)...);
    }

    // Lines below this level are dropped before they reach any sink.
    static void SetMinLevel(LogLevel level);
    static LogLevel MinLevel();

    // Sinks are identified by the number AddSink returns.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    // The stderr sink is attached at start; tools that print JSON on stdout keep it, tests may mute it.
    static void SetStderrEnabled(bool enabled);

private:
    // Formats on the stack: a line allocates nothing unless it is longer than the buffer, so a game
    // that logs an event in the middle of a run stays off the heap.
    template <class... A>
    static void Format(LogLevel level, fmt::format_string<A...> f, A&&... a) {
        if (static_cast<int>(level) < static_cast<int>(MinLevel())) {
            return;
        }
        fmt::basic_memory_buffer<char, 512> line;
        fmt::format_to(std::back_inserter(line), f, std::forward<A>(a)...);
        Write(level, std::string_view(line.data(), line.size()));
    }
};

// Collects every line written while it lives; tests assert on what the game logged.
class LogCapture {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };

    explicit LogCapture(bool muteStderr = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& Lines() const { return m_Lines; }
    bool Contains(std::string_view fragment) const;
    int Count(std::string_view fragment) const;
    void Clear() { m_Lines.clear(); }

private:
    std::vector<Line> m_Lines;
    int m_SinkId;
    bool m_MutedStderr;
};

}  // namespace engine
