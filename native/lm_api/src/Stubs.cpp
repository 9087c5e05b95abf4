// Temporary placeholders until the simulation lands.
#include "lm_api.h"
#include "lm_sim.h"

extern "C" LMApiResult LMSDKInitSetAndroidActivity(void*) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMGlassesControlCreate(uint64_t*) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMGlassesControlStart(uint64_t) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMGlassesControlPause(uint64_t) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMGlassesControlResume(uint64_t) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMGlassesControlStop(uint64_t) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMGlassesControlDestroy(uint64_t) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMGlassesControlGetDeviceType(uint64_t, LMDeviceType*) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMGlassesControlIsFeatureSupported(uint64_t, LMFeature, int32_t*) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMGlassesControlGetDevicePoseFromHead(uint64_t, LMNativeDevice, LMApiMat4f*) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMGlassesControlGetEyeFov(uint64_t, LMNativeEye, LMApiFov4f*) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMGlassesControlGetDeviceResolution(uint64_t, LMNativeDevice, LMApiResolution*) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMGlassesControlGetDeviceIntrinsicMatrix(uint64_t, LMNativeDevice, LMApiMat3f*) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMGlassesControlGetDeviceDistortion(uint64_t, LMNativeDevice, LMApiDistortionParams*) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMGlassesControlGetDisplayRefreshRate(uint64_t, float*) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMGlassesControlGetWearingState(uint64_t, LMGlassesEventType*) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMGlassesControlGetBrightness(uint64_t, int32_t*) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMGlassesControlSetBrightness(uint64_t, int32_t) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMGlassesControlSetWearingStateCallback(uint64_t, LMGlassesWearingStateCallback, uint64_t) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMGlassesControlSetKeyEventCallback(uint64_t, LMGlassesKeyEventCallback, uint64_t) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMGlassesControlSetBrightnessCallback(uint64_t, LMGlassesBrightnessCallback, uint64_t) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMGlassesControlSetTemperatureCallback(uint64_t, LMGlassesTemperatureCallback, uint64_t) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMGlassesControlSetDisconnectCallback(uint64_t, LMGlassesDisconnectCallback, uint64_t) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMTrackingCreate(uint64_t*) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMTrackingInitSetTrackingMode(uint64_t, LMTrackingMode) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMTrackingStart(uint64_t) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMTrackingPause(uint64_t) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMTrackingResume(uint64_t) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMTrackingRecenter(uint64_t) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMTrackingDestroy(uint64_t) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMTrackingSetTrackingMode(uint64_t, LMTrackingMode) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMTrackingGetHMDTimeNanos(uint64_t, uint64_t*) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMHeadTrackingCreate(uint64_t, uint64_t*) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMHeadTrackingGetRecommendPredictTime(uint64_t, uint64_t, uint64_t*) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMHeadTrackingAcquireTrackingPose(uint64_t, uint64_t, uint64_t, uint64_t*) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMHeadTrackingDestroy(uint64_t, uint64_t) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMTrackingPoseGetPose(uint64_t, uint64_t, LMApiMat4f*) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMTrackingPoseGetTrackingReason(uint64_t, uint64_t, LMLostTrackingReason*) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMTrackingPoseDestroy(uint64_t, uint64_t) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMRenderingCreate(uint64_t*) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMRenderingInitSetTextureColorSpace(uint64_t, LMColorSpace) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMRenderingStart(uint64_t) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMRenderingPause(uint64_t) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMRenderingResume(uint64_t) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMRenderingDestroy(uint64_t) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMRenderingGetFramePresentTime(uint64_t, uint64_t*) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMRenderingGetFramePresentTimeByCount(uint64_t, int32_t, uint64_t*) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMFrameCreate(uint64_t, uint64_t*) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMFrameSetColorTextures(uint64_t, const uint64_t*, int32_t) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMFrameSetColorTextureType(uint64_t, LMTextureType) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMFrameSetRenderingPose(uint64_t, const LMApiMat4f*) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMFrameSetFocusPlanePoint(uint64_t, const LMApiVector3f*) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMFrameSetFocusPlaneNormal(uint64_t, const LMApiVector3f*) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMFrameSetPresentTime(uint64_t, uint64_t) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMFrameSetFlag(uint64_t, LMFrameFlags) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMRenderingDoRenderEx(uint64_t, uint64_t) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMFrameDestroy(uint64_t) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMControllerCreate(uint64_t*) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMControllerStart(uint64_t) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMControllerPause(uint64_t) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMControllerResume(uint64_t) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMControllerStop(uint64_t) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMControllerDestroy(uint64_t) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMControllerGetCount(uint64_t, int32_t*) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMControllerGetAvailableFeatures(uint64_t, int32_t, uint32_t*) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMControllerGetType(uint64_t, int32_t, LMControllerType*) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMControllerRecenter(uint64_t, int32_t) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMControllerHapticVibrate(uint64_t, int32_t, int64_t, float, float) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMControllerGetVersion(uint64_t, int32_t, char*, int32_t) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMControllerGetHandednessType(uint64_t, LMHandednessType*) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMControllerSetHeadPose(uint64_t, const LMApiMat4f*) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMControllerStateCreate(uint64_t, int32_t, uint64_t*) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMControllerStateUpdate(uint64_t) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMControllerStateDestroy(uint64_t) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMControllerStateGetConnectionState(uint64_t, LMControllerConnectionState*) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMControllerStateGetBatteryLevel(uint64_t, int32_t*) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMControllerStateGetCharging(uint64_t, int32_t*) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMControllerStateGetPose(uint64_t, LMApiMat4f*) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMControllerStateGetGyro(uint64_t, LMApiVector3f*) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMControllerStateGetAccel(uint64_t, LMApiVector3f*) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMControllerStateGetMag(uint64_t, LMApiVector3f*) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMControllerStateGetButtonState(uint64_t, uint32_t*) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMControllerStateGetButtonUp(uint64_t, uint32_t*) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMControllerStateGetButtonDown(uint64_t, uint32_t*) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMControllerStateTouchState(uint64_t, int32_t*) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMControllerStateGetTouchUp(uint64_t, int32_t*) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMControllerStateGetTouchDown(uint64_t, int32_t*) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMControllerStateGetTouchPose(uint64_t, LMApiVector2f*) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMRGBCameraCreate(uint64_t*) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMRGBCameraDestroy(uint64_t) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMRGBCameraSetCaptureCallback(uint64_t, LMRGBCameraCaptureCallback, uint64_t) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMRGBCameraSetImageFormat(uint64_t, LMCameraImageFormat) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMRGBCameraStartCapture(uint64_t) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMRGBCameraStopCapture(uint64_t) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMRGBCameraImageGetRawData(uint64_t, uint64_t, const void**, uint32_t*) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMRGBCameraImageGetResolution(uint64_t, uint64_t, LMApiResolution*) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMRGBCameraImageGetHMDTimeNanos(uint64_t, uint64_t, uint64_t*) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMRGBCameraImageGetFormat(uint64_t, uint64_t, LMCameraImageFormat*) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMRGBCameraImageDestroy(uint64_t, uint64_t) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMSimConfigure(const char*) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMSimConfigureFromFile(const char*) { return LM_UNSUPPORTED; }
extern "C" int32_t LMSimGetLastError(char*, int32_t) { return 0; }
extern "C" int32_t LMSimGetConfigJson(char*, int32_t) { return 0; }
extern "C" void LMSimReset(void) {  }
extern "C" LMApiResult LMSimSetClockMode(LMSimClockMode) { return LM_UNSUPPORTED; }
extern "C" LMSimClockMode LMSimGetClockMode(void) { return 0; }
extern "C" LMApiResult LMSimSetTimeNanos(uint64_t) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMSimAdvanceTimeNanos(uint64_t) { return LM_UNSUPPORTED; }
extern "C" uint64_t LMSimGetTimeNanos(void) { return 0; }
extern "C" int32_t LMSimGetLiveHandleCount(LMSimHandleKind) { return 0; }
extern "C" int64_t LMSimGetCreatedHandleCount(LMSimHandleKind) { return 0; }
extern "C" LMApiResult LMSimGetHeadTruthPose(uint64_t, LMSimPoseSpace, LMApiMat4f*) { return LM_UNSUPPORTED; }
extern "C" LMLostTrackingReason LMSimGetTrackingReasonAt(uint64_t) { return 0; }
extern "C" LMTrackingMode LMSimGetTrackingMode(void) { return -1; }
extern "C" int32_t LMSimGetTrackingRecenterCount(void) { return 0; }
extern "C" LMApiResult LMSimInjectTrackingLoss(uint64_t, uint64_t, LMLostTrackingReason) { return LM_UNSUPPORTED; }
extern "C" uint64_t LMSimGetComposedFrameCount(void) { return 0; }
extern "C" LMApiResult LMSimGetLastFrameRecord(LMSimFrameRecord*) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMSimGetDisplaySize(int32_t*, int32_t*) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMSimReadDisplayPixels(uint8_t*, int32_t) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMSimWriteDisplayPng(const char*) { return LM_UNSUPPORTED; }
extern "C" void LMSimSetDisplayReadback(int32_t) {  }
extern "C" void LMSimReleaseGLResources(void) {  }
extern "C" int32_t LMSimGetHapticCount(void) { return 0; }
extern "C" LMApiResult LMSimGetHapticRecord(int32_t, LMSimHapticRecord*) { return LM_UNSUPPORTED; }
extern "C" int32_t LMSimGetControllerRecenterCount(int32_t) { return 0; }
extern "C" LMApiResult LMSimGetControllerHeadPose(LMApiMat4f*) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMSimGetCameraStats(LMSimCameraStats*) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMSimDecodeFrameNumber(const void*, uint32_t, int32_t, int32_t, LMCameraImageFormat, uint32_t*) { return LM_UNSUPPORTED; }
extern "C" LMApiResult LMSimScheduleEvent(LMSimEventKind, uint64_t, int32_t, int32_t) { return LM_UNSUPPORTED; }
extern "C" int32_t LMSimGetDeliveredEventCount(void) { return 0; }
extern "C" int32_t LMSimIsGlassesConnected(void) { return 0; }
extern "C" LMApiResult LMSimInjectFault(const char*, LMApiResult, int32_t, uint64_t) { return LM_UNSUPPORTED; }
extern "C" void LMSimClearFaults(void) {  }
extern "C" int32_t LMSimGetFaultHitCount(const char*) { return 0; }
extern "C" int32_t LMSimWasActivitySet(void) { return 0; }
extern "C" void* LMSimGetActivity(void) { return nullptr; }
