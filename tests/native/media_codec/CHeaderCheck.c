/* Built as C99: the encoder header must be usable from C. */
#include "media_codec.h"

int media_codec_c_header_check(void);

/* 0 when a handle is made and freed as the C declarations say. */
int media_codec_c_header_check(void) {
  uint64_t handle = 0;
  HWEncoderAudioCallback callback = 0;
  if (HWEncoderCreate(&handle) != 0 || handle == 0) return 1;
  if (HWEncoderStartOnlyAudioRecorder(handle, callback) != 2) return 2;
  HWEncoderStatus status;
  if (HWEncoderGetStatus(handle, &status) != 0 || status.state != HW_ENCODER_STATE_IDLE) return 5;
  if (HWEncoderSetClock(handle, HW_ENCODER_CLOCK_FIXED_STEP, 0) != 0) return 6;
  if (HWEncoderSetRetryDelays(handle, 0, 0) != 0) return 8;
  {
    char shown[64];
    uint32_t length = 0;
    if (HWEncoderRedactUrl("rtmp://h/app/key", shown, sizeof shown, &length) != 0 || length != 16) return 7;
  }
  if (HWEncoderDestroy(handle) != 0) return 3;
  if (HWEncoderDestroy(handle) != 2) return 4;
  return 0;
}
