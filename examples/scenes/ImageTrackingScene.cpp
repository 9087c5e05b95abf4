#include "scenes/ImageTrackingScene.h"

#include <fmt/format.h>

#include <vector>

#include "core/LMSessionConfig.h"
#include "core/NativeInterface.h"
#include "ExampleScenes.h"
#include "scenes/ExampleProps.h"
#include "scenes/SessionScene.h"
#include "session/LMSessionManager.h"
#include "shell/ShellUI.h"
#include "trackable/LMTrackableManager.h"
#include "trackable/NativeConfigration.h"
#include "trackable/LMTrackable.h"
#include "vexo/Behaviour.h"
#include "vexo/GameObject.h"
#include "vexo/Ref.h"
#include "vexo/Time.h"
#include "vexo/Transform.h"
#include "vexo/ui/Canvas.h"
#include "vexo/ui/Text.h"

namespace Examples {
namespace {

// Twice a second: is image tracking on after the session adapted its configuration to the
// glasses, and how many images were found.
class ImageTrackingStatus : public Vexo::Behaviour {
 public:
  Vexo::Ref<Vexo::Text> label;

 protected:
  void Update() override {
    m_Since += Vexo::Time::unscaledDeltaTime();
    if (m_Since < 0.5f && m_Shown) return;
    m_Since = 0;
    m_Shown = true;
    auto& session = LMKernal::LMSessionManager::Instance();
    std::vector<LMKernal::LMTrackableImage*> images;
    if (LMKernal::LMTrackableManager* trackables = session.TrackableFactory())
      trackables->GetTrackables(images, LMKernal::LMTrackableQueryFilter::All);
    auto native = session.NativeAPI();
    const bool on =
        native && native->Configration().AppliedImageTrackingMode() == LMKernal::TrackableImageFindingMode::ENABLE;
    std::string text = images.empty() ? "No tracked images found" : fmt::format("{} images tracked", images.size());
    text += on ? "\nImage tracking is on; hold a marker in view" : "\nImage tracking is off on these glasses";
    if (Vexo::Text* t = label.Get()) t->SetText(text);
    auto& report = SceneReport().values;
    report["image_tracking_enabled"] = on;
    report["images_found"] = images.size();
  }

 private:
  float m_Since = 0;
  bool m_Shown = false;
};

}  // namespace

void ImageTrackingScene::Build() {
  SessionScene::BuildSessionRig(
      [](LMKernal::LMSessionConfig& c) { c.ImageTrackingMode = LMKernal::TrackableImageFindingMode::ENABLE; });
  Props::AddInput();
  Vexo::GameObject* statusObject = Vexo::GameObject::Create("ImageTrackingStatus");
  statusObject->transform()->SetPosition({0, 0.02f, 1.5f});
  Vexo::Canvas* panel = ShellUI::MakePanel("ImageTrackingPanel", statusObject->transform(), {760, 220},
                                           Vexo::Color(0.1f, 0.25f, 0.3f, 0.9f));
  auto* status = statusObject->AddComponent<ImageTrackingStatus>();
  status->label =
      ShellUI::MakeLabel("ImageTrackingText", panel->gameObject(), "Looking for images...", {720, 180}, {}, 40);
  Props::Primitive(Vexo::PrimitiveType::Quad, Vexo::Color(0.95f, 0.85f, 0.3f, 1), {0, -0.3f, 1.6f}, {0.3f, 0.2f, 1},
                   "MarkerFrame");
}

}  // namespace Examples
