/*
 * Builds the table of library functions that NativeEncoder calls when no replacement is set.
 */
#include "media_codec.h"
#include "record/NativeEncoder.h"

namespace LMKernal {

const NativeEncoder::Api& NativeEncoder::DefaultApi() {
  // Filled by position, so the order must match the members of Api; Start, Stop and Destroy share
  // a signature, and swapping them would still compile.
  static const Api api{&HWEncoderCreate,
                       &HWEncoderSetConfigration,
                       &HWEncoderSetMediaProjection,
                       &HWEncoderStart,
                       &HWEncoderUpdateSurface,
                       &HWEncoderNotifyAudioData,
                       &HWEncoderAdjustVolume,
                       &HWEncoderStartOnlyAudioRecorder,
                       &HWEncoderStopOnlyAudioRecorder,
                       &HWEncoderStop,
                       &HWEncoderDestroy,
                       &HWEncoderSetClock,
                       &HWEncoderSetStatusCallback,
                       &HWEncoderGetStatus};
  return api;
}

}  // namespace LMKernal
