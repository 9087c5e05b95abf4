#include "core/LMDebugger.h"

#include <mutex>

#include "core/DefaultLogHelper.h"

namespace LMKernal {
namespace {

std::atomic<int32_t> g_LogLevel{static_cast<int32_t>(LogLevel::Warning)};

// The helper, swapped under a short lock; each line holds its own reference while it writes.
struct HelperSlot {
  std::mutex mutex;
  std::shared_ptr<ILogHelper> helper = std::make_shared<DefaultLogHelper>();

  std::shared_ptr<ILogHelper> Load() {
    std::lock_guard lock(mutex);
    return helper;
  }
  void Store(std::shared_ptr<ILogHelper> next) {
    std::lock_guard lock(mutex);
    helper.swap(next);  // the old helper is released after the lock, outside it
  }
};

HelperSlot& Slot() {
  static auto* slot = new HelperSlot();  // never destroyed: threads may log while the process exits
  return *slot;
}

}  // namespace

LogLevel LMDebugger::logLevel() { return static_cast<LogLevel>(g_LogLevel.load(std::memory_order_relaxed)); }

void LMDebugger::SetLogLevel(LogLevel level) {
  g_LogLevel.store(static_cast<int32_t>(level), std::memory_order_relaxed);
}

void LMDebugger::SetLogHelper(std::shared_ptr<ILogHelper> helper) { Slot().Store(std::move(helper)); }

std::shared_ptr<ILogHelper> LMDebugger::GetLogHelper() { return Slot().Load(); }

std::shared_ptr<ILogHelper> LMDebugger::HelperFor(LogLevel level) {
  if (g_LogLevel.load(std::memory_order_relaxed) > static_cast<int32_t>(level)) return nullptr;
  return Slot().Load();
}

void LMDebugger::Write(LogLevel level, std::string_view message) {
  if (auto helper = HelperFor(level)) helper->Log(level, std::string(message));
}

void LMDebugger::WriteList(LogLevel level, std::string_view format, const FormatArgList& args) {
  auto helper = HelperFor(level);
  if (!helper) return;
  std::string text;
  try {
    text = StringUtility::Format(format, args);
  } catch (const fmt::format_error& e) {
    text = FormatFailed(format, e);
  }
  helper->Log(level, text);
}

std::string LMDebugger::FormatFailed(std::string_view format, const std::exception& error) {
  return std::string(format) + " (format error: " + error.what() + ")";
}

}  // namespace LMKernal
