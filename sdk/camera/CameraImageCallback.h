#pragma once
// The function the glasses library calls on its capture thread for each image. The image handle
// is valid until it is passed to DestroyImage. It must not throw.
#include <cstdint>

namespace LMKernal {

using CameraImageCallback = void (*)(uint64_t rgb_camera_handle, uint64_t rgb_camera_image_handle, uint64_t userdata);

}  // namespace LMKernal
