#include "framework/log/log.h"

#include <atomic>

namespace framework::log {
namespace {

// 0 lets nothing through; otherwise the numeric value of the most detailed level that passes.
std::atomic<std::uint8_t> g_max_level{0};
std::atomic<Logger*> g_logger{nullptr};

}  // namespace

std::string_view level_name(Level level) noexcept {
  switch (level) {
    case Level::Error:
      return "ERROR";
    case Level::Warn:
      return "WARN";
    case Level::Info:
      return "INFO";
    case Level::Debug:
      return "DEBUG";
    case Level::Trace:
      return "TRACE";
  }
  return "TRACE";
}

void attach(Logger& logger, Level max_level) noexcept {
  g_max_level.store(0, std::memory_order_relaxed);
  g_logger.store(&logger, std::memory_order_release);
  g_max_level.store(static_cast<std::uint8_t>(max_level), std::memory_order_release);
}

void detach(Logger& logger) noexcept {
  Logger* expected = &logger;
  if (g_logger.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel)) {
    g_max_level.store(0, std::memory_order_release);
  }
}

bool enabled(Level level) noexcept {
  return static_cast<std::uint8_t>(level) <= g_max_level.load(std::memory_order_relaxed);
}

void write(Level level, std::string_view target, std::string_view message) noexcept {
  if (static_cast<std::uint8_t>(level) > g_max_level.load(std::memory_order_acquire)) return;
  if (Logger* logger = g_logger.load(std::memory_order_acquire)) {
    logger->write(level, target, message);
  }
}

}  // namespace framework::log
