// The error family, result codes and NativeErrorListener::Check.
#include <gtest/gtest.h>

#include <functional>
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
#include "vexo/Debug.h"

using namespace LMKernal;

namespace {

struct NativeWrapperBase {
  virtual ~NativeWrapperBase() = default;
};
struct NativeHeadTracking : NativeWrapperBase {};

// Installs a recording error handler and a permissive log level for one test.
class SdkErrors : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Level = LMDebugger::logLevel();
    LMDebugger::SetLogLevel(LogLevel::Debug);
    NativeErrorListener::SetErrorHandler([this](const std::shared_ptr<LMKernalError>& e) { handled.push_back(e); });
  }
  void TearDown() override {
    NativeErrorListener::SetErrorHandler(nullptr);
    LMDebugger::SetLogLevel(m_Level);
  }

  // Runs Check and returns the error it threw, if any.
  std::shared_ptr<LMKernalError> CheckThrown(NativeResult r, bool needthrowerror) {
    NativeHeadTracking module;
    try {
      NativeErrorListener::Check(r, &module, "Create", needthrowerror);
    } catch (const LMKernalError& e) {
      thrownType = typeid(e);
      return std::make_shared<LMKernalError>(e);
    }
    return nullptr;
  }

  std::vector<std::shared_ptr<LMKernalError>> handled;
  std::type_index thrownType = typeid(void);
  Vexo::LogCapture log;

 private:
  LogLevel m_Level = LogLevel::Warning;
};

TEST_F(SdkErrors, EachFailureCodeBecomesItsErrorWithItsLevel) {
  const struct {
    NativeResult result;
    std::type_index type;
    Level level;
    const char* text;
  } cases[] = {
      {NativeResult::Failure, typeid(LMNativeError), Level::Normal, "Failed!"},
      {NativeResult::InvalidArgument, typeid(LMInvalidArgumentError), Level::Normal, "InvalidArgument error!"},
      {NativeResult::NotEnoughMemory, typeid(LMNotEnoughMemoryError), Level::High, "NotEnoughMemory error!"},
      {NativeResult::UnSupported, typeid(LMUnSupportedError), Level::High, "UnSupported error!"},
      {NativeResult::GlassesDisconnect, typeid(LMGlassesConnectError), Level::High, "Glasses connect error!"},
      {NativeResult::SdkVersionMismatch, typeid(LMSdkVersionMismatchError), Level::High,
       "SDK version mismatch error!"},
      {NativeResult::SdcardPermissionDeny, typeid(LMSdcardPermissionDenyError), Level::High,
       "Sdcard permission deny error!"},
      {NativeResult::RGBCameraDeviceNotFind, typeid(LMRGBCameraDeviceNotFindError), Level::Normal,
       "Can not find the rgb camera device error!"},
      {NativeResult::DPDeviceNotFind, typeid(LMDPDeviceNotFindError), Level::High, "Display device Not Find!"},
      {NativeResult::GetDisplayFailure, typeid(LMGetDisplayFailureError), Level::High,
       "Atrium display device Not Find!"},
      {NativeResult::GetDisplayModeMismatch, typeid(LMDisplayModeMismatchError), Level::High,
       "Display mode mismatch, as Atrium mode is needed!"},
      {NativeResult::UnSupportedHandtrackingCalculation, typeid(LMUnSupportedHandtrackingCalculationError),
       Level::Normal, "Not support hand tracking calculation!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToString(c.result));
    handled.clear();
    thrownType = typeid(void);
    auto thrown = CheckThrown(c.result, true);
    ASSERT_EQ(handled.size(), 1u);  // handed over whatever the level
    const LMKernalError& e = *handled[0];
    EXPECT_EQ(std::type_index(typeid(e)), c.type);
    EXPECT_EQ(e.level(), c.level);
    EXPECT_EQ(e.msg(), std::string("[NativeHeadTracking] Create: ") + c.text);
    EXPECT_STREQ(e.what(), e.msg().c_str());
    auto* native = dynamic_cast<const LMNativeError*>(&e);
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->result(), c.result);
    if (c.level == Level::High) {
      ASSERT_NE(thrown, nullptr) << "a High error interrupts the caller";
      EXPECT_EQ(thrownType, c.type) << "thrown as its own class";
      EXPECT_EQ(thrown->msg(), e.msg());
    } else {
      EXPECT_EQ(thrown, nullptr) << "a Normal error returns normally";
    }
  }
}

TEST_F(SdkErrors, CodesWithoutAnErrorDoNothing) {
  for (NativeResult r : {NativeResult::Success, NativeResult::TrackingNotRunning, static_cast<NativeResult>(13),
                         static_cast<NativeResult>(99)}) {
    EXPECT_EQ(CheckThrown(r, true), nullptr) << ToString(r);
  }
  EXPECT_TRUE(handled.empty());
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SdkErrors, WithoutThrowOnlyTheResultNameIsLogged) {
  EXPECT_EQ(CheckThrown(NativeResult::GlassesDisconnect, false), nullptr);
  EXPECT_EQ(CheckThrown(NativeResult::TrackingNotRunning, false), nullptr);
  EXPECT_EQ(CheckThrown(NativeResult::Success, false), nullptr);
  EXPECT_TRUE(handled.empty());
  auto lines = log.Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].type, Vexo::LogType::Error);
  EXPECT_EQ(lines[0].text, "[Error][NativeHeadTracking] Create: GlassesDisconnect");
  EXPECT_EQ(lines[1].text, "[Error][NativeHeadTracking] Create: TrackingNotRunning");
}

TEST_F(SdkErrors, ModuleIsNamedByItsDynamicTypeOrGivenName) {
  NativeHeadTracking tracking;
  const NativeWrapperBase* base = &tracking;
  NativeErrorListener::Check(NativeResult::Failure, base, "Start", true);
  NativeErrorListener::Check(NativeResult::Failure, "LMSessionManager", "Init", true);
  ASSERT_EQ(handled.size(), 2u);
  EXPECT_EQ(handled[0]->msg(), "[NativeHeadTracking] Start: Failed!");
  EXPECT_EQ(handled[1]->msg(), "[LMSessionManager] Init: Failed!");
}

TEST_F(SdkErrors, GlassesDisconnectIsHandedOverAndThrownWithItsCode) {
  auto thrown = CheckThrown(NativeResult::GlassesDisconnect, true);
  ASSERT_NE(thrown, nullptr);
  ASSERT_EQ(handled.size(), 1u);
  auto* native = dynamic_cast<LMNativeError*>(handled[0].get());
  ASSERT_NE(native, nullptr);
  EXPECT_EQ(native->GetErrorMsg(), "Error Code-5: [NativeHeadTracking] Create: Glasses connect error!");
  // What the error window will show for it.
  EXPECT_EQ(StringUtility::Format("Error Code-{0}, {1}", static_cast<int>(native->result()),
                                  NativeConstants::GlassesDisconnectErrorTip),
            "Error Code-5, Please connect your Kelvra Glasses.");
}

TEST_F(SdkErrors, WithoutAHandlerTheErrorIsLoggedAndStillThrown) {
  NativeErrorListener::SetErrorHandler(nullptr);
  EXPECT_NE(CheckThrown(NativeResult::UnSupported, true), nullptr);
  EXPECT_EQ(CheckThrown(NativeResult::Failure, true), nullptr);
  EXPECT_TRUE(log.Contains(Vexo::LogType::Error, "Error Code-4: [NativeHeadTracking] Create: UnSupported error!"));
  EXPECT_TRUE(log.Contains(Vexo::LogType::Error, "Error Code-1: [NativeHeadTracking] Create: Failed!"));
}

TEST_F(SdkErrors, AThrowingHandlerDoesNotMaskTheError) {
  NativeErrorListener::SetErrorHandler([](const std::shared_ptr<LMKernalError>&) { throw std::runtime_error("busy"); });
  EXPECT_NE(CheckThrown(NativeResult::GlassesDisconnect, true), nullptr);
  EXPECT_TRUE(log.Contains(Vexo::LogType::Error, "error handler failed: busy"));
}

TEST(SdkErrorFamily, InternalErrorsHaveTheirFixedLevelsAndKeepTheInnerError) {
  auto inner = std::make_exception_ptr(std::runtime_error("root cause"));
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
  std::shared_ptr<LMKernalError> e = std::make_shared<LMPermissionDenyError>(NativeConstants::ScreenCaptureDenyErrorTip);
  EXPECT_THROW(e->Throw(), LMPermissionDenyError);
}

TEST(SdkNativeResult, NamesEveryCodeAndNumbersTheRest) {
  EXPECT_STREQ(ToString(NativeResult::Success), "Success");
  EXPECT_STREQ(ToString(NativeResult::GetDisplayModeMismatch), "GetDisplayModeMismatch");
  EXPECT_EQ(static_cast<int>(NativeResult::UnSupportedHandtrackingCalculation), 14);
  EXPECT_STREQ(ToString(NativeResult::UnSupportedHandtrackingCalculation), "UnSupportedHandtrackingCalculation");
  EXPECT_STREQ(ToString(static_cast<NativeResult>(13)), "13");
  EXPECT_STREQ(ToString(static_cast<NativeResult>(-7)), "-7");
}

}  // namespace
