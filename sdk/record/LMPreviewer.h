#pragma once
// The small preview panel of the capture examples: shows a capture's preview texture with a
// state icon (green while playing, red otherwise); the controller's APP button shows or hides
// it, and it follows the right controller model. Main thread.
#include "vexo/Behaviour.h"
#include "vexo/GameObject.h"
#include "vexo/Ref.h"
#include "vexo/graphics/Texture.h"
#include "vexo/ui/Image.h"
#include "vexo/ui/RawImage.h"

namespace LMKernal {

class LMPreviewer : public Vexo::Behaviour {
 public:
  static constexpr float ANCHOR_DISTANCE = 0.3f;

  Vexo::Ref<Vexo::GameObject> Root;
  Vexo::Ref<Vexo::RawImage> PreviewScreen;
  Vexo::Ref<Vexo::Image> StateIcon;
  bool isBindToController = true;

  void SetData(Vexo::Texture* tex, bool isplaying);
  void SwitchPerview(bool flag);

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace LMKernal
