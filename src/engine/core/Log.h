#pragma once
// The run's log: one line per message to standard error, and to whoever listens (the trace).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

/// Diagnostic lines.
class Log {
public:
    enum class Level { Info, Warning, Error };
    void info(std::string_view text) { write(Level::Info, text); }
    void warning(std::string_view text) { write(Level::Warning, text); }
    void error(std::string_view text) { write(Level::Error, text); }
    void write(Level level, std::string_view text);

    /// When false, nothing goes to standard error (tests keep their output clean).
    bool toStderr = true;
    /// Put before every line written to standard error (the program's name, so that its own
    /// messages all start the same way).
    std::string stderrPrefix;
    /// Every line also goes here.
    std::function<void(Level, const std::string&)> onLine;
    /// Lines written so far at Error level.
    int errorCount() const { return errors_; }

private:
    int errors_ = 0;
};
