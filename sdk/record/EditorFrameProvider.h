#pragma once
// A null-data provider at 30 frames per second whose frames carry one fixed image (the default
// capture texture drawn into a render texture), for runs without a camera. Main thread.
#include "record/NullDataFrameProvider.h"
#include "vexo/Ref.h"
#include "vexo/graphics/RenderTexture.h"

namespace LMKernal {

class EditorFrameProvider : public NullDataFrameProvider {
 public:
  EditorFrameProvider();
  ~EditorFrameProvider() override;
  // Stops and frees the fixed image.
  void Release() override;

 private:
  Vexo::Ref<Vexo::RenderTexture> m_Texture;
};

}  // namespace LMKernal
