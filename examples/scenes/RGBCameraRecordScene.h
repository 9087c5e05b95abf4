#pragma once
// "RGBCamera-Record": the session, a few objects and a looping tone; a TRIGGER click starts a
// recording of the blended view with sound, the next click stops it. Files go to
// DIR/videos/VID_{yyyyMMdd_HHmmss}.mp4, or the recording streams to --param url=rtmp://...
// Reads blend, audio, auto_adapt, camera_format (and url); reports every capture result and the
// files.
namespace Examples {

class RGBCameraRecordScene {
 public:
  static constexpr const char* Name = "RGBCamera-Record";
  static void Build();
};

}  // namespace Examples
