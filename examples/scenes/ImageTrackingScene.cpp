#include "scenes/ImageTrackingScene.h"

#include <fmt/format.h>

#include <memory>
#include <string>
#include <vector>

#include "base/LMTrackingImageDatabase.h"
#include "core/LMSessionConfig.h"
#include "core/NativeInterface.h"
#include "ExampleScenes.h"
#include "scenes/ExampleProps.h"
#include "scenes/SessionScene.h"
#include "session/LMSessionManager.h"
#include "shell/ShellUI.h"
#include "trackable/LMTrackable.h"
#include "trackable/NativeConfigration.h"
#include "tracking/LMFrame.h"
#include "tracking/LMTrackableBehaviour.h"
#include "vexo/Behaviour.h"
#include "vexo/GameObject.h"
#include "vexo/Ref.h"
#include "vexo/Time.h"
#include "vexo/Transform.h"
#include "vexo/ui/Canvas.h"
#include "vexo/ui/Text.h"

namespace Examples {
namespace {

const Vexo::Color kFrameColor(0.2f, 0.95f, 0.4f, 1);

// A frame around a found image and its name above it, following the image. The image's local
// axes (engine handedness): x to its right, y out of its front, z up it.
void MakeMarker(const LMKernal::LMTrackableImage& image) {
  Vexo::GameObject* marker = Vexo::GameObject::Create("FoundImage_" + image.Name());
  auto* follower = marker->AddComponent<LMKernal::LMTrackableBehaviour>();
  follower->trackableId = image.Id();
  const float w = image.Extent().X, h = image.Extent().Y, t = 0.015f;
  struct Bar {
    Vexo::Vector3 position, scale;
  } bars[] = {{{-w / 2, 0, 0}, {t, t, h + t}},
              {{w / 2, 0, 0}, {t, t, h + t}},
              {{0, 0, -h / 2}, {w + t, t, t}},
              {{0, 0, h / 2}, {w + t, t, t}}};
  for (const Bar& b : bars) {
    Vexo::GameObject* bar = Props::Primitive(Vexo::PrimitiveType::Cube, kFrameColor, {}, b.scale, "Frame");
    bar->transform()->SetParent(marker->transform(), false);
    bar->transform()->SetLocalPosition(b.position);
  }
  Vexo::GameObject* tag = Vexo::GameObject::Create("Name");
  tag->transform()->SetParent(marker->transform(), false);
  // The canvas's front faces its -z: turned to face out of the image, its up along the image's.
  tag->transform()->SetLocalPositionAndRotation({0, 0.01f, h / 2 + 0.07f}, Vexo::Quaternion::Euler(90, 0, 0));
  Vexo::Canvas* panel = ShellUI::MakePanel("NamePanel", tag->transform(), {420, 90}, Vexo::Color(0, 0, 0, 0.6f));
  ShellUI::MakeLabel("NameText", panel->gameObject(), image.Name(), {400, 80}, {}, 56, kFrameColor);
}

// Each frame: a marker for each image found since the last frame. Twice a second: whether the
// glasses look for images, how many were found and how many are tracked now.
class ImageTrackingStatus : public Vexo::Behaviour {
 public:
  Vexo::Ref<Vexo::Text> label;

 protected:
  void Update() override {
    std::vector<LMKernal::LMTrackableImage*> fresh;
    LMKernal::LMFrame::GetTrackables(fresh, LMKernal::LMTrackableQueryFilter::New);
    for (const LMKernal::LMTrackableImage* image : fresh) MakeMarker(*image);

    m_Since += Vexo::Time::unscaledDeltaTime();
    if (m_Since < 0.5f && m_Shown) return;
    m_Since = 0;
    m_Shown = true;
    std::vector<LMKernal::LMTrackableImage*> images;
    LMKernal::LMFrame::GetTrackables(images, LMKernal::LMTrackableQueryFilter::All);
    size_t tracking = 0;
    std::vector<std::string> names;
    for (const LMKernal::LMTrackableImage* image : images) {
      if (image->State() == LMKernal::TrackableState::TRACKING) ++tracking;
      names.push_back(image->Name());
    }
    auto native = LMKernal::LMSessionManager::Instance().NativeAPI();
    const bool on =
        native && native->Configration().AppliedImageTrackingMode() == LMKernal::TrackableImageFindingMode::ENABLE;
    std::string text = images.empty() ? "No tracked images found"
                                      : fmt::format("{} images found, {} tracked", images.size(), tracking);
    text += on ? "\nImage tracking is on; look at a poster" : "\nImage tracking is off on these glasses";
    if (Vexo::Text* t = label.Get()) t->SetText(text);
    auto& report = SceneReport().values;
    report["image_tracking_enabled"] = on;
    report["images_found"] = images.size();
    report["images_tracking"] = tracking;
    report["image_names"] = names;
  }

 private:
  float m_Since = 0;
  bool m_Shown = false;
};

}  // namespace

std::shared_ptr<LMKernal::LMTrackingImageDatabase> ImageTrackingScene::Database() {
  // The built-in rooms' posters, at their printed widths; one asset, as a project has one.
  static const std::shared_ptr<LMKernal::LMTrackingImageDatabase> db = [] {
    auto d = std::make_shared<LMKernal::LMTrackingImageDatabase>();
    d->images = {{"sunrise", 0.6f}, {"dots", 0.6f}, {"blocks", 0.6f}, {"waves", 0.75f}};
    return d;
  }();
  return db;
}

void ImageTrackingScene::Build() {
  SessionScene::BuildSessionRig([](LMKernal::LMSessionConfig& c) {
    c.ImageTrackingMode = LMKernal::TrackableImageFindingMode::ENABLE;
    c.TrackingImageDatabase = Database();
  });
  Props::AddInput();
  Vexo::GameObject* statusObject = Vexo::GameObject::Create("ImageTrackingStatus");
  statusObject->transform()->SetPosition({0, -0.35f, 1.5f});
  Vexo::Canvas* panel = ShellUI::MakePanel("ImageTrackingPanel", statusObject->transform(), {760, 220},
                                           Vexo::Color(0.1f, 0.25f, 0.3f, 0.9f));
  auto* status = statusObject->AddComponent<ImageTrackingStatus>();
  status->label =
      ShellUI::MakeLabel("ImageTrackingText", panel->gameObject(), "Looking for images...", {720, 180}, {}, 40);
}

}  // namespace Examples
