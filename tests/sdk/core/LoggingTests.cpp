// LMDebugger, DefaultLogHelper and StringUtility.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "base/Event.h"
#include "core/DefaultLogHelper.h"
#include "core/LMDebugger.h"
#include "core/NativeResult.h"
#include "core/StringUtility.h"
#include "vexo/Debug.h"

using namespace LMKernal;

namespace {

// The defaulted comparison lets whole lists of lines be compared with a single EXPECT_EQ.
struct Line {
  LogLevel level;
  std::string text;
  bool operator==(const Line&) const = default;
};

// Stands in for the real log helper and keeps what it is given. The mutex is needed because
// several threads log at once, and Lines returns a copy so that callers can walk it without
// holding the lock.
class RecordingHelper : public ILogHelper {
 public:
  void Log(LogLevel level, const std::string& message) override {
    std::lock_guard lock(m_Mutex);
    m_Lines.push_back({level, message});
  }
  std::vector<Line> Lines() {
    std::lock_guard lock(m_Mutex);
    return m_Lines;
  }

 private:
  std::mutex m_Mutex;
  std::vector<Line> m_Lines;
};

// Counts how often it is turned into text.
struct CountingArg {
  // A pointer, so that copies of the argument share one counter and the const ToString can still
  // raise it.
  int* count;
  std::string ToString() const {
    ++*count;
    return "counted";
  }
};

class SdkLogging : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Helper = LMDebugger::GetLogHelper();
    m_Level = LMDebugger::logLevel();
  }
  void TearDown() override {
    LMDebugger::SetLogHelper(m_Helper);
    LMDebugger::SetLogLevel(m_Level);
  }
  // Puts a fresh recorder in place of the current helper and also returns it, so the test can read
  // what arrived.
  std::shared_ptr<RecordingHelper> Record() {
    auto r = std::make_shared<RecordingHelper>();
    LMDebugger::SetLogHelper(r);
    return r;
  }

 private:
  // The helper and the level are static state of LMDebugger; they are saved before each test and
  // restored after it.
  std::shared_ptr<ILogHelper> m_Helper;
  LogLevel m_Level = LogLevel::Warning;
};

TEST_F(SdkLogging, StartsWithTheDefaultHelperAtWarning) {
  // Every test puts the facade back as it found it, so this holds in any order.
  EXPECT_NE(dynamic_cast<DefaultLogHelper*>(LMDebugger::GetLogHelper().get()), nullptr);
  EXPECT_EQ(LMDebugger::logLevel(), LogLevel::Warning);
}

TEST_F(SdkLogging, ThresholdLetsThroughItsLevelAndAbove) {
  const LogLevel calls[] = {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error, LogLevel::Fatal};
  const struct {
    LogLevel threshold;
    size_t passing;  // how many of `calls`, counted from the end
  } cases[] = {{LogLevel::All, 5},   {LogLevel::Debug, 5}, {LogLevel::Info, 4}, {LogLevel::Warning, 3},
               {LogLevel::Error, 2}, {LogLevel::Fatal, 1}, {LogLevel::Off, 0}};
  for (auto c : cases) {
    auto rec = Record();
    LMDebugger::SetLogLevel(c.threshold);
    LMDebugger::Debug("[T] d");
    LMDebugger::Info("[T] i");
    LMDebugger::Warning("[T] w");
    LMDebugger::Error("[T] e");
    // Returns normally here, because the throw on Fatal comes from DefaultLogHelper and not from
    // LMDebugger.
    LMDebugger::Fatal("[T] f");
    std::vector<LogLevel> got;
    for (auto& l : rec->Lines()) got.push_back(l.level);
    // Takes the last entries of calls: a threshold of Warning passes 3, so Warning, Error and
    // Fatal are expected. Off passes 0 and gives an empty list.
    std::vector<LogLevel> want(std::end(calls) - c.passing, std::end(calls));
    EXPECT_EQ(got, want) << "threshold " << ToString(c.threshold);
  }
}

TEST_F(SdkLogging, LinesBelowTheThresholdAreNotFormatted) {
  auto rec = Record();
  LMDebugger::SetLogLevel(LogLevel::Warning);
  int count = 0;
  CountingArg arg{&count};
  LMDebugger::Info("[T] {0}", arg);
  LMDebugger::Info("[T] {0} {1} {2}", arg, arg, arg);
  LMDebugger::Info("[T] {0}", FormatArgList());  // the list form with nothing to format
  LMDebugger::Info(arg);
  // Five conversions would have taken place if the level were checked only after formatting.
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(rec->Lines().empty());

  LMDebugger::Warning("[T] {0}", arg);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(rec->Lines(), (std::vector<Line>{{LogLevel::Warning, "[T] counted"}}));
}

TEST_F(SdkLogging, HelperGetsLevelAndFinishedText) {
  auto rec = Record();
  LMDebugger::SetLogLevel(LogLevel::Debug);
  LMDebugger::Info("[A] {0} then {1}, again {0}", true, 3);
  LMDebugger::Warning("[A] {0}/{1}/{2}", false, NativeResult::GlassesDisconnect, "text");
  LMDebugger::Error("[A] {0}", FormatArgList(7, true, std::string("s")));
  // Skipping {1} is allowed: an argument that the format does not use is simply left out.
  LMDebugger::Error("[A] {0}-{2}", FormatArgList(7, true, std::string("s")));
  LMDebugger::Debug(NativeResult::TrackingNotRunning);  // object form
  LMDebugger::Info("[A] braces {0} stay as they are");  // message form: not a format
  EXPECT_EQ(rec->Lines(), (std::vector<Line>{{LogLevel::Info, "[A] True then 3, again True"},
                                             {LogLevel::Warning, "[A] False/GlassesDisconnect/text"},
                                             {LogLevel::Error, "[A] 7"},
                                             {LogLevel::Error, "[A] 7-s"},
                                             {LogLevel::Debug, "TrackingNotRunning"},
                                             {LogLevel::Info, "[A] braces {0} stay as they are"}}));
}

TEST_F(SdkLogging, MalformedFormatIsWrittenRawInsteadOfThrowing) {
  auto rec = Record();
  LMDebugger::SetLogLevel(LogLevel::Debug);
  // Only index 0 exists, so {3} cannot be filled. A bad log format must not bring down the caller,
  // so the raw text is written with the reason appended.
  EXPECT_NO_THROW(LMDebugger::Error("[A] {3} missing", 1));
  EXPECT_NO_THROW(LMDebugger::Error("[A] {0 unclosed", FormatArgList(1)));
  auto lines = rec->Lines();
  ASSERT_EQ(lines.size(), 2u);
  // Searching backwards from position 0 amounts to a starts-with check. The rest is the formatting
  // library's own message, whose wording is not pinned.
  EXPECT_EQ(lines[0].text.rfind("[A] {3} missing (format error: ", 0), 0u) << lines[0].text;
  EXPECT_EQ(lines[1].text.rfind("[A] {0 unclosed (format error: ", 0), 0u) << lines[1].text;
}

TEST_F(SdkLogging, NullHelperSilencesEverything) {
  // Captures the engine's log to show that lines are not diverted there when no helper is set.
  Vexo::LogCapture engine;
  LMDebugger::SetLogHelper(nullptr);
  LMDebugger::SetLogLevel(LogLevel::All);
  LMDebugger::Error("[A] {0}", 1);
  // With no helper even Fatal returns to its caller.
  EXPECT_NO_THROW(LMDebugger::Fatal("[A] fatal"));
  EXPECT_TRUE(engine.Lines().empty());
}

TEST_F(SdkLogging, DefaultHelperWritesToTheEngineLogByLevel) {
  Vexo::LogCapture engine;
  LMDebugger::SetLogHelper(std::make_shared<DefaultLogHelper>());
  LMDebugger::SetLogLevel(LogLevel::Debug);
  LMDebugger::Debug("[X] d");
  LMDebugger::Info("[X] i {0}", 1);
  LMDebugger::Warning("[X] w");
  LMDebugger::Error("[X] e");
  auto lines = engine.Lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].text, "[Debug][X] d");
  // Debug and Info share the engine's plain Log type, so only the text prefix still tells them
  // apart.
  EXPECT_EQ(lines[0].type, Vexo::LogType::Log);
  EXPECT_EQ(lines[1].text, "[Info][X] i 1");
  EXPECT_EQ(lines[1].type, Vexo::LogType::Log);
  EXPECT_EQ(lines[2].text, "[Warning][X] w");
  EXPECT_EQ(lines[2].type, Vexo::LogType::Warning);
  EXPECT_EQ(lines[3].text, "[Error][X] e");
  EXPECT_EQ(lines[3].type, Vexo::LogType::Error);
}

TEST_F(SdkLogging, FatalWithTheDefaultHelperThrowsItsText) {
  Vexo::LogCapture engine;
  LMDebugger::SetLogHelper(std::make_shared<DefaultLogHelper>());
  LMDebugger::SetLogLevel(LogLevel::Info);
  try {
    LMDebugger::Fatal("[X] cannot go on: {0}", 42);
    FAIL() << "Fatal must interrupt the caller";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "[Fatal][X] cannot go on: 42");
  }
  // The exception is the only output of a fatal line; nothing goes to the engine log as well.
  EXPECT_TRUE(engine.Lines().empty());
  // All and Off are not printable either when passed to the helper directly.
  DefaultLogHelper helper;
  EXPECT_THROW(helper.Log(LogLevel::Off, "x"), std::runtime_error);
  EXPECT_THROW(helper.Log(LogLevel::All, "x"), std::runtime_error);
}

TEST_F(SdkLogging, HelperSwapsRaceSafelyWithLoggingThreads) {
  LMDebugger::SetLogLevel(LogLevel::Info);
  // Installed before any thread starts, so the first lines already reach a recorder. Both
  // recorders are also owned here and stay readable after being swapped out.
  auto a = Record();
  auto b = std::make_shared<RecordingHelper>();
  constexpr int kThreads = 4, kLines = 2000;
  std::atomic<bool> stop{false};
  std::thread swapper([&] {
    for (int i = 0; !stop.load(); ++i) LMDebugger::SetLogHelper(i % 2 ? std::shared_ptr<ILogHelper>(a) : b);
  });
  std::vector<std::thread> loggers;
  for (int t = 0; t < kThreads; ++t)
    loggers.emplace_back([] {
      for (int i = 0; i < kLines; ++i) LMDebugger::Info("[T] {0}", i);
    });
  for (auto& t : loggers) t.join();
  // Stopped only after the loggers are done, so swapping goes on during all of their lines.
  stop = true;
  swapper.join();
  // Each of the 4 * 2000 lines must land in exactly one recorder, so the sum is 8000 however the
  // swaps fall.
  EXPECT_EQ(a->Lines().size() + b->Lines().size(), size_t(kThreads * kLines));
}

// ToString stands in the same namespace as the enum, where argument-dependent lookup can find it.
enum class Color : int32_t { Red = 0 };
const char* ToString(Color) { return "Red"; }

TEST(SdkStringUtility, PrintsValuesTheEngineWay) {
  // A null C string and a nullptr literal both print as empty text.
  const char* none = nullptr;
  std::runtime_error error("it broke");
  EXPECT_EQ(StringUtility::Format("{0}|{1}", true, false), "True|False");
  EXPECT_EQ(StringUtility::Format("{0}|{1}|", none, nullptr), "||");
  EXPECT_EQ(StringUtility::Format("{0} {1}", Color::Red, NativeResult::UnSupported), "Red UnSupported");
  EXPECT_EQ(StringUtility::Format("[E] {0}", error), "[E] it broke");
  EXPECT_EQ(StringUtility::Format("{0}", std::make_exception_ptr(error)), "it broke");
  EXPECT_EQ(StringUtility::Format("{1}{0}{1}", "a", "b"), "bab");
  // Doubled braces are literal ones, so this reads as a brace, the argument 5 and a closing brace.
  EXPECT_EQ(StringUtility::Format("{{{0}}}", 5), "{5}");
  // The float is printed as a float; widened to double first, it would show as
  // 0.10000000149011612.
  EXPECT_EQ(StringUtility::Format("{0} {1}", 0.1f, 2.5), "0.1 2.5");
  EXPECT_EQ(StringUtility::Format("{0:.2f}", 1.0), "1.00");
  // A value without a name falls back to its number.
  EXPECT_EQ(StringUtility::ToText(static_cast<NativeResult>(13)), "13");
  // Format itself throws on a missing argument; the fallback to raw text belongs to LMDebugger.
  EXPECT_THROW(StringUtility::Format("{1}", 1), fmt::format_error);
}

TEST(SdkStringUtility, TypeNameDropsNamespacesButKeepsTemplateArguments) {
  EXPECT_EQ(StringUtility::TypeName(typeid(DefaultLogHelper)), "DefaultLogHelper");
  // The enclosing LMKernal namespace is dropped while the argument list stays.
  EXPECT_EQ(StringUtility::TypeName(typeid(Event<int>)), "Event<int>");
  EXPECT_EQ(StringUtility::TypeName(typeid(Line)), "Line");  // anonymous namespace too
}

}  // namespace
