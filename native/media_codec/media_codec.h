/* The encoder library (C99): H.264 + AAC recordings and streams of an engine texture, the
 * microphone and the application's sound.
 *
 * Every function returns a NativeResult: 0 success, 1 failure, 2 invalid argument (an unknown
 * handle, a null pointer, a bad configuration). Nothing here crashes on bad input.
 *
 * The library reaches the engine's render thread, log and platform interfaces through the engine's
 * plug-in interface (vexo_plugin.h): the engine calls its VexoPluginLoad when it loads the library
 * (Vexo::NativePlugins::LoadLinked(&HWEncoderCreate) for a program that links it). Without it,
 * video and capture are refused.
 *
 * Threads: HWEncoderStart and HWEncoderStartOnlyAudioRecorder are meant for the render thread,
 * everything else for the engine's main thread; each call is safe from any thread. The audio
 * callback runs on a thread of the library's own, the status callback where its event is found.
 */
#ifndef MEDIA_CODEC_H
#define MEDIA_CODEC_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define MEDIA_CODEC_API __attribute__((visibility("default")))
#else
#define MEDIA_CODEC_API
#endif

/* A block of 16-bit mono samples of the microphone (20 ms at the configured rate). */
typedef void (*HWEncoderAudioCallback)(const void* data, uint32_t size);

/* The clock of the caller's frames (HWEncoderSetClock). */
#define HW_ENCODER_CLOCK_REAL 0       /* real time: a frame that finds the encoder behind is dropped */
#define HW_ENCODER_CLOCK_FIXED_STEP 1 /* stepped time (offline): the caller waits for the encoder */

/* What a recording is doing (HWEncoderStatus.state). */
#define HW_ENCODER_STATE_IDLE 0         /* nothing started, or stopped */
#define HW_ENCODER_STATE_RECORDING 1    /* recording, a stream connected */
#define HW_ENCODER_STATE_RECONNECTING 2 /* a stream lost its connection and is being retried */
#define HW_ENCODER_STATE_FAILED 3       /* the output failed for good; HWEncoderStop will say 1 */

/* Events given to the status callback. */
#define HW_ENCODER_EVENT_STREAM_LOST 1  /* the connection dropped; frames are dropped until it is back */
#define HW_ENCODER_EVENT_RECONNECTING 2 /* an attempt to connect again starts (status.attempt) */
#define HW_ENCODER_EVENT_RECONNECTED 3  /* the stream is back */
#define HW_ENCODER_EVENT_FAILED 4       /* the output failed for good (file, stream given up, stuck) */

/* The state of the handle's current (or last) recording. Frame counts are video frames. */
typedef struct HWEncoderStatus {
  int32_t state;          /* HW_ENCODER_STATE_* */
  int32_t attempt;        /* the reconnection attempt under way or next (1...), 0 when connected */
  int32_t reconnects;     /* times the stream came back since the start */
  int64_t frames_written; /* written to the file or sent */
  int64_t frames_dropped; /* not written, for any reason (including frames_lost) */
  int64_t frames_lost;    /* of those, the ones dropped while a stream was down */
  char message[256];      /* the last event or failure in words, addresses redacted; "" when none */
} HWEncoderStatus;

/* Called as each event happens, on the thread that finds it: the library's encoder thread, or the
 * caller's own inside HWEncoderUpdateSurface for a stuck encoder. `status` is valid during the
 * call only. It must not call HWEncoderStop or HWEncoderDestroy. */
typedef void (*HWEncoderStatusCallback)(uint64_t handle, int32_t event, const HWEncoderStatus* status, void* user_data);

/* A new encoder handle (never 0). */
MEDIA_CODEC_API int32_t HWEncoderCreate(uint64_t* handle);
/* The configuration JSON for the next start: an object with the keys "width", "height", "bitRate",
 * "fps", "codecType", "outPutPath", "useStepTime", "useAlpha", "useLinnerTexture",
 * "addMicphoneAudio", "addInternalAudio", "audioSampleRate", "audioBitRate" (see README.md).
 * A bad configuration gives 2, is logged with the key, and leaves the previous one in place. */
MEDIA_CODEC_API int32_t HWEncoderSetConfigration(uint64_t handle, const char* json);
/* The platform's capture grant (the raw Java object of a MediaProjection) or null; needed to
 * record the application's sound. */
MEDIA_CODEC_API int32_t HWEncoderSetMediaProjection(uint64_t handle, void* projection);
/* Opens the output and starts recording (on the render thread). A local file is opened here (as
 * "PATH.part", renamed to PATH by a successful HWEncoderStop), a stream is connected on the
 * encoder's own thread (its failure is reported by HWEncoderStop; a connection that drops later
 * is retried, see HWEncoderStatus). A configuration with no "outPutPath" (enough for the
 * audio-only recorder) is refused with 2, and so is a start after a refused configuration. */
MEDIA_CODEC_API int32_t HWEncoderStart(uint64_t handle);
/* The texture's content becomes a video frame at timestamp_ns (main thread, after the draws that
 * fill the texture were issued). The copy runs on the render thread in stream order; on the real
 * clock a frame that finds the encoder behind is dropped and counted, in fixed-step time the call
 * waits for it (HWEncoderSetClock). */
MEDIA_CODEC_API int32_t HWEncoderUpdateSurface(uint64_t handle, uint64_t texture, uint64_t timestamp_ns);
/* A block of interleaved samples (sample_format 1: signed integers of bytes_per_sample bytes)
 * mixed into the recording as application sound. */
MEDIA_CODEC_API int32_t HWEncoderNotifyAudioData(uint64_t handle, const void* data, int32_t sample_count,
                                                 int32_t bytes_per_sample, int32_t channels, int32_t sample_rate,
                                                 int32_t sample_format);
/* Volume of a source: recorder_index 0 the microphone, 1 the application; factor >= 0. */
MEDIA_CODEC_API int32_t HWEncoderAdjustVolume(uint64_t handle, int32_t recorder_index, float factor);
/* Starts delivering the microphone to callback (on the render thread). */
MEDIA_CODEC_API int32_t HWEncoderStartOnlyAudioRecorder(uint64_t handle, HWEncoderAudioCallback callback);
/* Stops it; no callback runs after this returns. */
MEDIA_CODEC_API int32_t HWEncoderStopOnlyAudioRecorder(uint64_t handle);
/* Finishes the output and returns once it is closed (a file flushed to the disk and moved to its
 * name); non-zero when the output failed at any time since HWEncoderStart (a file then stays as
 * "PATH.part" when anything was written). */
MEDIA_CODEC_API int32_t HWEncoderStop(uint64_t handle);
/* Stops whatever runs (finishing the output) and frees the handle. */
MEDIA_CODEC_API int32_t HWEncoderDestroy(uint64_t handle);

/* The caller's clock for the next start (main thread): HW_ENCODER_CLOCK_REAL (the default) or
 * HW_ENCODER_CLOCK_FIXED_STEP, in which no frame is dropped for an encoder that is behind:
 * HWEncoderUpdateSurface waits for it, at most max_wait_ms (0: 10000) per frame; a longer wait
 * ends the recording with an error (a stuck encoder) and HWEncoderStop then gives 1. The sound
 * sources are read as the frames come, so two runs of the same frames give the same file. */
MEDIA_CODEC_API int32_t HWEncoderSetClock(uint64_t handle, int32_t clock, uint32_t max_wait_ms);
/* How long a lost stream waits before its first reconnection attempt, and at most between two
 * (each wait is twice the one before), for the next start (main thread). 0 keeps the default:
 * 1500 and 12000 ms; a longest wait below the first is taken as the first. After 8 failed
 * attempts the stream is given up either way. */
MEDIA_CODEC_API int32_t HWEncoderSetRetryDelays(uint64_t handle, uint32_t first_ms, uint32_t max_ms);
/* The callback of status events (null: none) and its user_data, from now on. */
MEDIA_CODEC_API int32_t HWEncoderSetStatusCallback(uint64_t handle, HWEncoderStatusCallback callback, void* user_data);
/* The status of the current recording, or of the last one once stopped (any thread). */
MEDIA_CODEC_API int32_t HWEncoderGetStatus(uint64_t handle, HWEncoderStatus* status);
/* `url` as it may be logged or shown: user information, the path after the application name (a
 * stream's key), every query value and any fragment become "***"; control characters are shown
 * as \xNN; a file path is kept. Writes it with its NUL into `buffer` when `capacity` holds it and
 * sets *length to its length (without the NUL). 1 when it does not fit (buffer untouched), 2 for
 * a null url or length. Any thread. */
MEDIA_CODEC_API int32_t HWEncoderRedactUrl(const char* url, char* buffer, uint32_t capacity, uint32_t* length);

#ifdef __cplusplus
}
#endif

#endif /* MEDIA_CODEC_H */
