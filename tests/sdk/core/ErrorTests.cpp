// The error family, result codes and NativeErrorListener::Check.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <memory>
#include <typeindex>
#include <vector>

#include "core/LMDPDeviceNotFindError.h"
#include "core/LMDebugger.h"
#include "core/LMDisplayModeMismatchError.h"
#include "core/LMGetDisplayFailureError.h"
#include "core/LMGlassesConnectError.h"
#include "core/LMGlassesNotAvailbleError.h"
#include "core/LMInvalidArgumentError.h"
#include "core/LMMissingKeyComponentError.h"
#include "core/LMNotEnoughMemoryError.h"
#include "core/LMPermissionDenyError.h"
#include "core/LMRGBCameraDeviceNotFindError.h"
#include "core/LMSdcardPermissionDenyError.h"
#include "core/LMSdkVersionMismatchError.h"
#include "core/LMUnSupportDeviceError.h"
#include "core/LMUnSupportedError.h"
#include "core/LMUnSupportedHandtrackingCalculationError.h"
#include "core/NativeConstants.h"
#include "core/NativeErrorListener.h"
#include "SessionSceneFixture.h"
#include "core/MainThreadDispather.h"
#include "vexo/Debug.h"
#include "vexo/Player.h"

using namespace LMKernal;

namespace {

// The virtual destructor makes the type polymorphic, so typeid on a base pointer finds the derived
// class. The derived struct's name is what appears in the expected messages, so renaming it breaks
// them.
struct NativeWrapperBase {
  virtual ~NativeWrapperBase() = default;
};
struct NativeHeadTracking : NativeWrapperBase {};

// One failure code with the error class, level and text it must produce. The text is only the part
// after the "[Module] Function: " prefix.
struct CodeCase {
  NativeResult result;
  std::type_index type;
  Level level;
  const char* text;
};

// The order of the rows matters: NotEnoughMemory has to stay the first High row, because the
// session test below expects the tip for its code, 3.
const CodeCase kCodes[] = {
    {NativeResult::Failure, typeid(LMNativeError), Level::Normal, "Failed!"},
    {NativeResult::InvalidArgument, typeid(LMInvalidArgumentError), Level::Normal, "InvalidArgument error!"},
    {NativeResult::NotEnoughMemory, typeid(LMNotEnoughMemoryError), Level::High, "NotEnoughMemory error!"},
    {NativeResult::UnSupported, typeid(LMUnSupportedError), Level::High, "UnSupported error!"},
    {NativeResult::GlassesDisconnect, typeid(LMGlassesConnectError), Level::High, "Glasses connect error!"},
    {NativeResult::SdkVersionMismatch, typeid(LMSdkVersionMismatchError), Level::High, "SDK version mismatch error!"},
    {NativeResult::SdcardPermissionDeny, typeid(LMSdcardPermissionDenyError), Level::High,
     "Sdcard permission deny error!"},
    {NativeResult::RGBCameraDeviceNotFind, typeid(LMRGBCameraDeviceNotFindError), Level::Normal,
     "Can not find the rgb camera device error!"},
    {NativeResult::DPDeviceNotFind, typeid(LMDPDeviceNotFindError), Level::High, "Display device Not Find!"},
    {NativeResult::GetDisplayFailure, typeid(LMGetDisplayFailureError), Level::High, "Atrium display device Not Find!"},
    {NativeResult::GetDisplayModeMismatch, typeid(LMDisplayModeMismatchError), Level::High,
     "Display mode mismatch, as Atrium mode is needed!"},
    {NativeResult::UnSupportedHandtrackingCalculation, typeid(LMUnSupportedHandtrackingCalculationError), Level::Normal,
     "Not support hand tracking calculation!"},
};

// Checks run with a main-thread dispatcher; what they queue is handled (and so used up) before
// the next test. High errors end the session for good, so the tests that raise them run in a
// child process.
class SdkErrors : public ::testing::Test {
 protected:
  void SetUp() override {
    Vexo::Player::Reset();
    m_Level = LMDebugger::logLevel();
    // The lowest threshold is wanted here, since the tests also check that certain calls log
    // nothing.
    LMDebugger::SetLogLevel(LogLevel::Debug);
    MainThreadDispather::Initialize();
    LMSessionManager::OnKernalError.Add(m_Recorder);
  }
  void TearDown() override {
    // Drained while the recorder is still attached, and before the reset, so that no error queued
    // by this test is handled during the next one.
    MainThreadDispather::Drain();
    // The recorder writes into this fixture, so it must be detached before the fixture is
    // destroyed.
    LMSessionManager::OnKernalError.Remove(m_Recorder);
    Vexo::Player::Reset();
    LMDebugger::SetLogLevel(m_Level);
  }

  // Runs Check and returns the error it threw, if any.
  std::shared_ptr<LMKernalError> CheckThrown(NativeResult r, bool needthrowerror) {
    NativeHeadTracking module;
    try {
      NativeErrorListener::Check(r, &module, "Create", needthrowerror);
    } catch (const LMKernalError& e) {
      // The copy on the next line keeps only the LMKernalError part of the object. The concrete
      // class is therefore noted here, where typeid on the reference still sees it.
      thrownType = typeid(e);
      return std::make_shared<LMKernalError>(e);
    }
    return nullptr;
  }

  // Holds copies of what the tests compare, so nothing refers to the error once the event call has
  // returned.
  struct Reported {
    std::type_index type;
    Level level;
    std::string msg;
  };
  std::vector<Reported> reported;  // what reached OnKernalError
  // The type of void stands for nothing thrown, as no caught error can have it.
  std::type_index thrownType = typeid(void);
  Vexo::LogCapture log;

 private:
  // Kept as a member so that TearDown removes the same delegate that SetUp added.
  Delegate<const LMKernalError&> m_Recorder{[this](const LMKernalError& e) {
    reported.push_back({typeid(e), e.level(), e.msg()});
  }};
  LogLevel m_Level = LogLevel::Warning;
};

// Checks made in the child process travel back as text: a passed check adds nothing and a failed
// one adds its description. Expect(false, "no tip") gives "no tip; ", and an empty total means
// that all checks passed.
std::string Expect(bool ok, const std::string& what) { return ok ? std::string() : what + "; "; }

}  // namespace

TEST_F(SdkErrors, EachFailureCodeBecomesItsErrorWithItsLevel) {
  for (const CodeCase& c : kCodes) {
    SCOPED_TRACE(ToString(c.result));
    // The caller passes the finished prefix, and CreateError appends the text for the code:
    // Failure gives "[NativeHeadTracking] Create: Failed!".
    std::shared_ptr<LMKernalError> e = NativeErrorListener::CreateError(c.result, "[NativeHeadTracking] Create: ");
    ASSERT_NE(e, nullptr);
    // The object is compared by its dynamic type, so an error of a mere base class would not pass
    // for the expected one.
    EXPECT_EQ(std::type_index(typeid(*e)), c.type);
    EXPECT_EQ(e->level(), c.level);
    EXPECT_EQ(e->msg(), std::string("[NativeHeadTracking] Create: ") + c.text);
    EXPECT_STREQ(e->what(), e->msg().c_str());
    auto* native = dynamic_cast<const LMNativeError*>(e.get());
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->result(), c.result);
  }
}

TEST_F(SdkErrors, EveryCheckedErrorReachesTheSessionOnTheMainThreadAndHighOnesInterruptTheCaller) {
  SESSION_ISOLATED([this] {
    std::string failures;
    // Normal codes first: once a High error is handled, Normal ones stop reaching OnKernalError.
    for (Level pass : {Level::Normal, Level::High}) {
      for (const CodeCase& c : kCodes) {
        if (c.level != pass) continue;
        const std::string name = ToString(c.result);
        const std::string line =
            std::string("[Error][LMSessionManager] Kernal error:[NativeHeadTracking] Create: ") + c.text;
        // Both records are cleared for each code, so a result left from the code before cannot
        // satisfy the checks.
        thrownType = typeid(void);
        reported.clear();
        std::shared_ptr<LMKernalError> thrown = CheckThrown(c.result, true);
        // Check only queues the report. If the line were already in the log, the error would have
        // been handled inside the call instead of on the main thread's turn.
        failures += Expect(!log.Contains(line), name + ": handled before the main thread drained its queue");
        MainThreadDispather::Drain();
        // The log is not cleared between codes, but each line contains its own code's text, so the
        // count is 1 for each.
        failures += Expect(log.Count(line) == 1, name + ": did not reach OprateInitException once");
        if (c.level == Level::High) {
          // For High codes only the throw and the log line are checked, not OnKernalError, since
          // the session has failed from the first of them on.
          failures += Expect(thrown != nullptr && thrownType == c.type, name + ": not thrown as its own class");
        } else {
          failures += Expect(thrown == nullptr, name + ": a Normal error interrupted the caller");
          failures += Expect(reported.size() == 1 && reported[0].type == c.type && reported[0].level == Level::Normal,
                             name + ": not reported to OnKernalError as itself");
        }
      }
    }
    // The first High error (NotEnoughMemory) opened the window.
    failures += Expect(LMSessionManager::Instance().IsSessionError(), "no session error");
    failures += Expect(
        LMSessionManager::Instance().ErrorTipText() == "Error Code-3, " + std::string(NativeConstants::UnknowErrorTip),
        "tip: " + LMSessionManager::Instance().ErrorTipText());
    return failures;
  });
}

TEST_F(SdkErrors, AHighErrorFromAnotherThreadBeforeTheSessionExistsOpensTheErrorWindow) {
  // In a fresh process: nothing of the session has been made when the library call fails.
  SESSION_ISOLATED([this] {
    std::string failures;
    // An error handler set meanwhile only looks on, and one that fails changes nothing.
    std::atomic<int> seen{0};
    // The handler counts first and then throws, so the test can tell that it was called and also
    // that its exception was caught: the library error must still reach both the caller and the
    // session.
    NativeErrorListener::SetErrorHandler([&](const std::shared_ptr<LMKernalError>&) {
      ++seen;
      throw std::runtime_error("busy");
    });
    std::shared_ptr<LMKernalError> thrown;
    std::thread worker([&] { thrown = CheckThrown(NativeResult::GlassesDisconnect, true); });
    // The join comes before `thrown` is read, so the two threads never touch it at the same time.
    worker.join();
    // The handler refers to `seen` on this frame, so it is taken out before the frame ends.
    NativeErrorListener::SetErrorHandler(nullptr);
    failures += Expect(thrown != nullptr, "GlassesDisconnect did not interrupt its caller");
    failures += Expect(seen == 1, "the error handler did not see the error");
    failures += Expect(log.Contains("error handler failed: busy"), "the failing handler was not logged");
    Vexo::Player::Step();  // the dispatcher drains on the main thread
    LMSessionManager& manager = LMSessionManager::Instance();
    failures += Expect(manager.IsSessionError(), "no session error");
    failures += Expect(manager.ErrorTipText() == "Error Code-5, Please connect your Kelvra Glasses.",
                       "tip: " + manager.ErrorTipText());
    failures += Expect(manager.ErrorTipWindow() != nullptr, "no error window");
    return failures;
  });
}

TEST_F(SdkErrors, CodesWithoutAnErrorDoNothing) {
  // 13 is a gap in the numbering, just below 14 for UnSupportedHandtrackingCalculation, and 99
  // lies beyond the named codes. Throwing is requested for all four, yet none of them has an error
  // to throw.
  for (NativeResult r : {NativeResult::Success, NativeResult::TrackingNotRunning, static_cast<NativeResult>(13),
                         static_cast<NativeResult>(99)}) {
    EXPECT_EQ(CheckThrown(r, true), nullptr) << ToString(r);
  }
  MainThreadDispather::Drain();
  EXPECT_TRUE(reported.empty());
  // Not even the result's name is logged on this path, unlike in the calls without throwing below.
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SdkErrors, WithoutThrowOnlyTheResultNameIsLogged) {
  EXPECT_EQ(CheckThrown(NativeResult::GlassesDisconnect, false), nullptr);
  // This code has no error class, but without throwing only its name is needed, so it is logged
  // like the others.
  EXPECT_EQ(CheckThrown(NativeResult::TrackingNotRunning, false), nullptr);
  EXPECT_EQ(CheckThrown(NativeResult::Success, false), nullptr);
  MainThreadDispather::Drain();
  EXPECT_TRUE(reported.empty());
  auto lines = log.Lines();
  // Three calls but two lines: Success leaves none.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].type, Vexo::LogType::Error);
  EXPECT_EQ(lines[0].text, "[Error][NativeHeadTracking] Create: GlassesDisconnect");
  EXPECT_EQ(lines[1].text, "[Error][NativeHeadTracking] Create: TrackingNotRunning");
}

TEST_F(SdkErrors, ModuleIsNamedByItsDynamicTypeOrGivenName) {
  NativeHeadTracking tracking;
  // The pointer's static type is the base, so the name in the first message can come only from the
  // object itself.
  const NativeWrapperBase* base = &tracking;
  // Failure is a Normal error, so it is queued and does not interrupt the test even though
  // throwing is requested.
  NativeErrorListener::Check(NativeResult::Failure, base, "Start", true);
  NativeErrorListener::Check(NativeResult::Failure, "LMSessionManager", "Init", true);
  MainThreadDispather::Drain();
  ASSERT_EQ(reported.size(), 2u);
  EXPECT_EQ(reported[0].msg, "[NativeHeadTracking] Start: Failed!");
  EXPECT_EQ(reported[1].msg, "[LMSessionManager] Init: Failed!");
}

TEST(SdkErrorTips, GlassesDisconnectTipCarriesItsCode) {
  auto e = NativeErrorListener::CreateError(NativeResult::GlassesDisconnect, "[NativeHeadTracking] Create: ");
  ASSERT_NE(e, nullptr);
  // One code has two texts: this one keeps the technical message with module and call, while the
  // tip below replaces it with advice for the user.
  EXPECT_EQ(e->GetErrorMsg(), "Error Code-5: [NativeHeadTracking] Create: Glasses connect error!");
  EXPECT_EQ(LMSessionManager::GetErrorTip(e.get()), "Error Code-5, Please connect your Kelvra Glasses.");
}

TEST(SdkErrorFamily, InternalErrorsHaveTheirFixedLevelsAndKeepTheInnerError) {
  // Wrapped without being thrown, so the one inner error can be shared by all the cases below.
  auto inner = std::make_exception_ptr(std::runtime_error("root cause"));
  // The errors are held through the base pointer, so the level, message and inner error are read
  // the way general handling code would read them.
  const struct {
    std::shared_ptr<LMKernalError> error;
    Level level;
  } cases[] = {
      {std::make_shared<LMMissingKeyComponentError>("m", inner), Level::High},
      {std::make_shared<LMPermissionDenyError>("m", inner), Level::Normal},
      {std::make_shared<LMUnSupportDeviceError>("m", inner), Level::High},
      {std::make_shared<LMGlassesNotAvailbleError>("m", inner), Level::High},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.error->level(), c.level) << typeid(*c.error).name();
    EXPECT_EQ(c.error->GetErrorMsg(), "m");  // no code for internal errors
    EXPECT_EQ(StringUtility::ExceptionText(c.error->innerException()), "root cause");
    EXPECT_NE(dynamic_cast<LMInternalError*>(c.error.get()), nullptr);
  }
  // Thrown through the base, caught as the concrete class.
  std::shared_ptr<LMKernalError> e =
      std::make_shared<LMPermissionDenyError>(NativeConstants::ScreenCaptureDenyErrorTip);
  // A plain `throw *e` would copy only the base part and lose the class. Throw() has to raise the
  // object as what it really is, so that a catch for the concrete class still works.
  EXPECT_THROW(e->Throw(), LMPermissionDenyError);
}

TEST(SdkNativeResult, NamesEveryCodeAndNumbersTheRest) {
  EXPECT_STREQ(ToString(NativeResult::Success), "Success");
  EXPECT_STREQ(ToString(NativeResult::GetDisplayModeMismatch), "GetDisplayModeMismatch");
  // Pins the number itself, since the codes are exchanged with the native library as plain
  // integers and 13 stays unnamed before it.
  EXPECT_EQ(static_cast<int>(NativeResult::UnSupportedHandtrackingCalculation), 14);
  EXPECT_STREQ(ToString(NativeResult::UnSupportedHandtrackingCalculation), "UnSupportedHandtrackingCalculation");
  // A value without a name is written as its decimal number, negative ones included, so an unknown
  // code can still be read in a log.
  EXPECT_STREQ(ToString(static_cast<NativeResult>(13)), "13");
  EXPECT_STREQ(ToString(static_cast<NativeResult>(-7)), "-7");
}
