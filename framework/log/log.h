// The process-wide logging facade. Any code calls `write` (or a level helper) from any thread;
// the record goes to the attached logger if its level passes, and nowhere before one is attached.
#pragma once

#include <cstdint>
#include <string_view>

namespace framework::log {

// Ordered from most to least severe: a record passes when its level is at most the maximum.
enum class Level : std::uint8_t { Error = 1, Warn, Info, Debug, Trace };

// "ERROR", "WARN", "INFO", "DEBUG" or "TRACE".
std::string_view level_name(Level level) noexcept;

// What the facade hands records to. Implementations must accept calls from any thread and
// must not throw.
class Logger {
 public:
  virtual void write(Level level, std::string_view target, std::string_view message) noexcept = 0;

 protected:
  ~Logger() = default;
};

// Makes `logger` the process's logger with `max_level`. The logger must stay alive while
// it is attached.
void attach(Logger& logger, Level max_level) noexcept;
// Detaches `logger` if it is the attached one. Callers must make sure no other thread is still
// inside `write` (the program never detaches; tests do between cases).
void detach(Logger& logger) noexcept;

// True when a record of `level` would reach a logger; cheap enough to guard costly messages.
bool enabled(Level level) noexcept;

// Emits one record. Never fails for the caller.
void write(Level level, std::string_view target, std::string_view message) noexcept;

inline void error(std::string_view target, std::string_view message) noexcept {
  write(Level::Error, target, message);
}
inline void warn(std::string_view target, std::string_view message) noexcept {
  write(Level::Warn, target, message);
}
inline void info(std::string_view target, std::string_view message) noexcept {
  write(Level::Info, target, message);
}
inline void debug(std::string_view target, std::string_view message) noexcept {
  write(Level::Debug, target, message);
}
inline void trace(std::string_view target, std::string_view message) noexcept {
  write(Level::Trace, target, message);
}

}  // namespace framework::log
