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
 * callback runs on a thread of the library's own.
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
/* Opens the output and starts recording (on the render thread). A local file is opened here, a
 * stream is connected on the encoder's own thread (its failure is reported by HWEncoderStop).
 * A configuration with no "outPutPath" (enough for the audio-only recorder) is refused with 2. */
MEDIA_CODEC_API int32_t HWEncoderStart(uint64_t handle);
/* The texture's content becomes a video frame at timestamp_ns (main thread, after the draws that
 * fill the texture were issued). The copy runs on the render thread in stream order; a frame that
 * finds the encoder behind is dropped and counted. */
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
/* Finishes the output and returns once it is closed; non-zero when the output failed at any time
 * since HWEncoderStart. */
MEDIA_CODEC_API int32_t HWEncoderStop(uint64_t handle);
/* Stops whatever runs (finishing the output) and frees the handle. */
MEDIA_CODEC_API int32_t HWEncoderDestroy(uint64_t handle);

#ifdef __cplusplus
}
#endif

#endif /* MEDIA_CODEC_H */
