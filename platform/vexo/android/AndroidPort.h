#pragma once
// The engine on the phone: what the engine registers with the Android stand-in, which knows no
// engine. Linking vexo_android installs it before main (Install runs from a static initialiser):
// the mixer becomes the phone's application sound (what a playback capture records), and the
// phone's audio table is offered to native plug-ins as ANDROID_AUDIO_INTERFACE_NAME.
// The phone's log stays its own until a host routes it (RouteLog).
namespace Vexo {

class AndroidPort {
 public:
  // Harmless again. Any thread.
  static void Install();
  // From now on the phone's lines go through the engine's log (its severities, outputs and
  // sinks), and flushing the phone's log before a kill flushes the engine's. Any thread.
  static void RouteLog();
};

}  // namespace Vexo
