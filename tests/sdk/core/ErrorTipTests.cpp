/*
 * Pins the text that LMSessionManager derives from an error object. One test walks a table of
 * error objects and compares GetErrorTip with a fixed string, then tries null pointers. The other
 * starts from a result code, lets NativeErrorListener build the error and expects the same text as
 * the table gives for that code. The code numbers are written out as literals, so renumbering
 * NativeResult fails here instead of quietly changing the displayed text.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/LMDisplayModeMismatchError.h"
#include "core/LMDPDeviceNotFindError.h"
#include "core/LMGetDisplayFailureError.h"
#include "core/LMGlassesConnectError.h"
#include "core/LMGlassesNotAvailbleError.h"
#include "core/LMInvalidArgumentError.h"
#include "core/LMMissingKeyComponentError.h"
#include "core/LMSdcardPermissionDenyError.h"
#include "core/LMSdkVersionMismatchError.h"
#include "core/LMUnSupportDeviceError.h"
#include "core/NativeConstants.h"
#include "core/NativeErrorListener.h"
#include "session/LMSessionManager.h"

using namespace LMKernal;

TEST(SdkCoreErrorTips, EachErrorKindPicksItsTextAndNativeErrorsShowTheirCode) {
  // The error is held through its std::exception base, so GetErrorTip has to find the concrete
  // kind at run time.
  struct Case {
    std::shared_ptr<std::exception> error;
    std::string tip;
  };
  const std::string unknown = NativeConstants::UnknowErrorTip;
  // Rows built with a NativeResult expect the "Error Code-N, " prefix; rows built from a message
  // alone expect the bare text.
  const std::vector<Case> cases = {
      {std::make_shared<LMGlassesConnectError>(NativeResult::GlassesDisconnect, "m"),
       std::string("Error Code-5, ") + NativeConstants::GlassesDisconnectErrorTip},
      {std::make_shared<LMGlassesNotAvailbleError>("m"), NativeConstants::GlassesNotAvailbleErrorTip},
      {std::make_shared<LMSdkVersionMismatchError>(NativeResult::SdkVersionMismatch, "m"),
       std::string("Error Code-6, ") + NativeConstants::SdkVersionMismatchErrorTip},
      {std::make_shared<LMSdcardPermissionDenyError>(NativeResult::SdcardPermissionDeny, "m"),
       std::string("Error Code-7, ") + NativeConstants::SdcardPermissionDenyErrorTip},
      {std::make_shared<LMUnSupportDeviceError>("m"), NativeConstants::UnSupportDeviceErrorTip},
      {std::make_shared<LMDPDeviceNotFindError>(NativeResult::DPDeviceNotFind, "m"),
       std::string("Error Code-9, ") + NativeConstants::DPDeviceNotFindErrorTip},
      {std::make_shared<LMGetDisplayFailureError>(NativeResult::GetDisplayFailure, "m"),
       std::string("Error Code-11, ") + NativeConstants::GetDisplayFailureErrorTip},
      {std::make_shared<LMDisplayModeMismatchError>(NativeResult::GetDisplayModeMismatch, "m"),
       std::string("Error Code-12, ") + NativeConstants::DisplayModeMismatchErrorTip},
      // Without a text of their own: the unknown-error text, with the code for native errors.
      {std::make_shared<LMInvalidArgumentError>(NativeResult::InvalidArgument, "m"), "Error Code-2, " + unknown},
      {std::make_shared<LMMissingKeyComponentError>("m"), unknown},
      {std::make_shared<std::runtime_error>("plain"), unknown},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LMSessionManager::GetErrorTip(c.error.get()), c.tip) << c.error->what();
  }
  // Null counts as an unknown error in both functions, and no code prefix is added.
  EXPECT_EQ(LMSessionManager::GetErrorTipDesc(nullptr), unknown);
  EXPECT_EQ(LMSessionManager::GetErrorTip(nullptr), unknown);
}

TEST(SdkCoreErrorTips, ListenerErrorsMatchTheTipOfTheirCode) {
  // What Check builds for GlassesDisconnect is the error whose tip names code 5.
  std::shared_ptr<LMKernalError> error = NativeErrorListener::CreateError(NativeResult::GlassesDisconnect, "[X] F: ");
  // A null error would still produce a text, the unknown-error one, so it is ruled out before the
  // texts are compared.
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(LMSessionManager::GetErrorTip(error.get()),
            std::string("Error Code-5, ") + NativeConstants::GlassesDisconnectErrorTip);
}
