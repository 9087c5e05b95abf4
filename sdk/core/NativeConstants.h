#pragma once
// Fixed values shared across the SDK.
#include <cstdint>

namespace LMKernal {

class NativeConstants {
 public:
  NativeConstants() = delete;

  // Frame order of the SDK's components: smaller runs earlier in every phase.
  static constexpr int32_t LMKERNALUPDATER_ORDER = -1000;
  // LMRenderer.
  static constexpr int32_t LMRENDER_ORDER = -300;
  // LMVirtualDisplayer.
  static constexpr int32_t LMVIRTUALDISPLAY_ORDER = -200;
  // LMSessionBehaviour.
  static constexpr int32_t LMSESSIONBEHAVIOUR_ORDER = -100;
  // LMInput.
  static constexpr int32_t LMINPUT_ORDER = -50;
  // Texts of the notification and error-tip windows.
  static constexpr const char* GlassesDisconnectErrorTip = "Please connect your Kelvra Glasses.";
  // Tip of LMGlassesNotAvailbleError.
  static constexpr const char* GlassesNotAvailbleErrorTip = "Please make sure your Kelvra Glasses is available";
  // Tip of LMSdkVersionMismatchError.
  static constexpr const char* SdkVersionMismatchErrorTip = "Please update to the latest version of LMSDK.";
  // Tip of LMSdcardPermissionDenyError.
  static constexpr const char* SdcardPermissionDenyErrorTip =
      "There is no read permission for sdcard. Please go to the authorization management page of the device to "
      "authorize.";
  // Tip of errors without a text of their own.
  static constexpr const char* UnknowErrorTip = "Unkown error! \nPlease contact Kelvra's customer service.";
  // Tip of LMUnSupportDeviceError.
  static constexpr const char* UnSupportDeviceErrorTip =
      "App doesn't suppport to run on current glass! \nPlease contact App developer's customer service.";
  // Tip of LMDPDeviceNotFindError.
  static constexpr const char* DPDeviceNotFindErrorTip =
      "Kelvra Glasses display device not find! \nPlease contact Kelvra's customer service.";
  // Tip of LMGetDisplayFailureError.
  static constexpr const char* GetDisplayFailureErrorTip =
      "Atrium display device not find! \nPlease contact Kelvra's customer service.";
  // Tip of LMDisplayModeMismatchError.
  static constexpr const char* DisplayModeMismatchErrorTip =
      "Display mode mismatch, as Atrium mode is needed! \nPlease contact Kelvra's customer service.";
  // Tip of a refused microphone permission (video capture).
  static constexpr const char* AudioPermissionDenyErrorTip =
      "Record audio needs the permission of \n'android.permission.RECORD_AUDIO', Add it to the 'AndroidManifest.xml'";
  // Tip of a refused screen capture (video capture).
  static constexpr const char* ScreenCaptureDenyErrorTip = "Screen capture needs to be approved.";
  // Tip of LMRGBCameraDeviceNotFindError.
  static constexpr const char* RGBCameraDeviceNotFindErrorTip =
      "Please check the FAQ on the Kelvra's official website to enable the RGB Camera.";
  // Tip of LMUnSupportedHandtrackingCalculationError.
  static constexpr const char* UnSupportedHandtrackingCalculationErrorTip =
      "The device in use does not support hand tracking calculation.";
  // Level name the notification listener writes.
  static constexpr const char* NotificationLevelWarning = "Warning";
  // Text of the tip shown while the tracking mode changes.
  static constexpr const char* TRACKING_MODE_SWITCH_TIP = "Tracking systerm is switching mode...";
};

}  // namespace LMKernal
