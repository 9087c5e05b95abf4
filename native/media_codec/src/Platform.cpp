/*
 * Keeps the host's interface in one atomic pointer that the load hook sets and the unload hook
 * clears; the accessors read it afresh on each call, so they return null before a load and after
 * an unload.
 */
#include "Platform.h"

#include <atomic>

#include "Log.h"

namespace MediaCodec {
namespace {
std::atomic<const VexoPluginInterface*> g_Engine{nullptr};
}

// Acquire pairs with the release store at load: a thread that sees the pointer also sees what was
// written before it.
const VexoPluginInterface* Engine() { return g_Engine.load(std::memory_order_acquire); }

const AndroidAudioInterface* PhoneAudio() {
  const VexoPluginInterface* vexo = Engine();
  if (!vexo || vexo->version < 2 || !vexo->GetInterface) return nullptr;
  auto* audio = static_cast<const AndroidAudioInterface*>(vexo->GetInterface(ANDROID_AUDIO_INTERFACE_NAME));
  return audio && audio->version >= 1 ? audio : nullptr;
}

}  // namespace MediaCodec

extern "C" __attribute__((visibility("default"))) void VexoPluginLoad(const VexoPluginInterface* vexo) {
  // An engine older than the log and interface lookup is not enough for the library.
  if (vexo && vexo->version >= 2) MediaCodec::g_Engine.store(vexo, std::memory_order_release);
  MediaCodec::InstallFfmpegLog();
}

extern "C" __attribute__((visibility("default"))) void VexoPluginUnload(void) {
  MediaCodec::g_Engine.store(nullptr, std::memory_order_release);
}
