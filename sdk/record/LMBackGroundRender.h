#pragma once
// Draws the camera image full-screen behind the scene, for its own camera only (the camera on
// the same scene object); other cameras that see its layer draw nothing of it. Its material is
// set by the blender. Main thread.
#include "vexo/Ref.h"
#include "vexo/graphics/Camera.h"
#include "vexo/graphics/Renderer.h"

namespace LMKernal {

class LMBackGroundRender : public Vexo::Renderer {
 public:
  LMBackGroundRender();
  void Record(Vexo::RenderPass& pass, const Vexo::Camera& camera) override;

 protected:
  void Awake() override;

 private:
  Vexo::Ref<Vexo::Camera> m_Camera;
};

}  // namespace LMKernal
