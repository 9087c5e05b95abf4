#pragma once
// What one composed capture frame was rendered with: the capture camera's view and pinhole
// projection at the frame's time stamp, and the lens the virtual layer was warped through. A
// world point lands where the chain projection -> pinhole pixel -> lens puts it; a measuring
// tool compares that with where the camera imaged the world.
#include <cstdint>

#include "record/BlendMode.h"
#include "record/LMCameraLens.h"
#include "vexo/Matrix4x4.h"
#include "vexo/Vector2.h"
#include "vexo/Vector3.h"

namespace LMKernal {

struct CaptureFrameView {
  // The camera image's time stamp (glasses clock, ns).
  uint64_t timeStamp = 0;
  // How this frame was composed.
  LMKernal::BlendMode mode = LMKernal::BlendMode::Blend;
  // Engine world to the capture camera's view space (GL convention).
  Vexo::Matrix4x4 worldToCamera = Vexo::Matrix4x4::identity();
  // The capture camera's projection (the pinhole over the camera image).
  Vexo::Matrix4x4 projection = Vexo::Matrix4x4::identity();
  // The camera's lens; its size gives the pixels the projection spans.
  LMCameraLens lens;
  // Whether the virtual layer went through the lens's distortion (else it is a pinhole image).
  bool lensApplied = false;

  // Where an engine world point lands in the camera image (pixels of the lens's size, y down);
  // false behind the camera or without a lens size.
  bool Project(const Vexo::Vector3& world, Vexo::Vector2& pixel) const;
};

}  // namespace LMKernal
