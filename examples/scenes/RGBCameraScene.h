#pragma once
// "RGBCamera": the session rig and a quad in front of the user that shows the glasses' RGB
// camera live. Parameter "format": RGB_888 (default) or YUV_420_888 (three planes converted by a
// shader). Its scene report: "format", "width", "height", "frames_received", "frames_shown",
// "first_frame_number", "last_frame_number" (read back from the texture shown), "dropped"
// (frame numbers missing between those two) and "frames_late" (frames that waited in the
// camera queue through an engine frame that took another).
namespace Examples {

class RGBCameraScene {
 public:
  static constexpr const char* Name = "RGBCamera";
  static void Build();
};

}  // namespace Examples
