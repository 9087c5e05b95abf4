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
  // Distance from the right controller model at which the panel floats, in metres.
  static constexpr float ANCHOR_DISTANCE = 0.3f;

  // The panel's root object (shown or hidden).
  Vexo::Ref<Vexo::GameObject> Root;
  // The image that shows the preview texture.
  Vexo::Ref<Vexo::RawImage> PreviewScreen;
  // The icon that shows the state.
  Vexo::Ref<Vexo::Image> StateIcon;
  // Whether the panel follows the right controller model.
  bool isBindToController = true;

  // Shows `tex`, with a green icon while playing and a red one otherwise.
  void SetData(Vexo::Texture* tex, bool isplaying);
  // Shows or hides the panel.
  void SwitchPerview(bool flag);

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace LMKernal
