/* The phone's audio capture as native code reaches it (C99): the microphone and the capture of
 * the application's own sound through a granted media projection.
 *
 * A native library obtains the table from its host, which offers it under
 * ANDROID_AUDIO_INTERFACE_NAME (the engine's plug-in interface does, through GetInterface).
 * Records deliver interleaved signed 16-bit samples at the record's own rate and channel count
 * (GetFormat); the caller converts. Read blocks, as the platform's recorder does, until the
 * samples exist or until Stop is called from another thread; ReadAvailable (version 2) takes
 * only what exists now, as the platform's non-blocking read does. The microphone runs on the
 * engine's clock: the real clock, or in fixed-step time the samples the engine's time calls for
 * (made as the engine mixes each frame); the application sound comes as the engine mixes it.
 */
#ifndef ANDROID_AUDIO_H
#define ANDROID_AUDIO_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define ANDROID_AUDIO_INTERFACE_NAME "android.audio"
#define ANDROID_AUDIO_INTERFACE_VERSION 2u

/* Results. */
#define ANDROID_AUDIO_OK 0
#define ANDROID_AUDIO_ERROR_PERMISSION (-1) /* RECORD_AUDIO not granted */
#define ANDROID_AUDIO_ERROR_PROJECTION (-2) /* null, unknown or stopped media projection */
#define ANDROID_AUDIO_ERROR_ARGUMENT (-3)
#define ANDROID_AUDIO_ERROR_DEVICE (-4) /* the signal cannot be produced (an unreadable WAV file) */

typedef struct AndroidAudioRecord AndroidAudioRecord;

typedef struct AndroidAudioInterface {
  uint32_t version;
  /* Opens the microphone; needs "android.permission.RECORD_AUDIO" granted. */
  int32_t (*OpenMicrophone)(AndroidAudioRecord** out);
  /* Opens the capture of the application's sound; `projection` is the raw Java object of a
   * MediaProjection that is still granted. Needs RECORD_AUDIO too. */
  int32_t (*OpenPlaybackCapture)(void* projection, AndroidAudioRecord** out);
  int32_t (*GetFormat)(const AndroidAudioRecord* record, int32_t* sample_rate, int32_t* channels);
  /* Reads up to `frames` frames (frames * channels samples); returns the frames read (fewer only
   * once stopped), 0 when stopped, or a negative result. One reader thread per record. */
  int32_t (*Read)(AndroidAudioRecord* record, int16_t* samples, int32_t frames);
  /* Any thread: ends the recording; a blocked Read returns. */
  void (*Stop)(AndroidAudioRecord* record);
  /* Frees the record (after its reader has returned). */
  void (*Release)(AndroidAudioRecord* record);
  /* Version 2. */
  /* Reads up to `frames` frames of what exists now, without waiting; returns the frames read
   * (0 when none), or a negative result. Not at the same time as Read on the same record. */
  int32_t (*ReadAvailable)(AndroidAudioRecord* record, int16_t* samples, int32_t frames);
} AndroidAudioInterface;

#ifdef __cplusplus
}
#endif

#endif /* ANDROID_AUDIO_H */
