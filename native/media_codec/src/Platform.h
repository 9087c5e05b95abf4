#pragma once
// What the library gets from its host: the engine's plug-in interface (render thread, log) and,
// through it, the phone's audio capture.
#include "android/android_audio.h"
#include "vexo/graphics/vexo_plugin.h"

namespace MediaCodec {

// Null until the engine loaded the library.
const VexoPluginInterface* Engine();
// The phone's audio interface, or null.
const AndroidAudioInterface* PhoneAudio();

}  // namespace MediaCodec
