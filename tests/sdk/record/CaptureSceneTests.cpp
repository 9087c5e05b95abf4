// The capture context on a running session: assembling and releasing sessions, frame sources
// by blend mode, the rig, the blenders' composition.
#include <gtest/gtest.h>

#include "CaptureFixture.h"
#include "camera/LMRGBCamTextureYUV.h"
#include "camera/NativeCameraProxy.h"
#include <nlohmann/json.hpp>
#include "record/EditorFrameProvider.h"
#include "record/ExtraFrameBlender.h"
#include "record/LMPreviewer.h"
#include "record/FrameBlender.h"
#include "record/LMBackGroundRender.h"
#include "record/LMCameraInitializer.h"
#include "record/NullDataFrameProvider.h"
#include "record/RGBCameraFrameProvider.h"
#include "record/RecordResources.h"
#include "vexo/graphics/Shader.h"
#include "vexo/graphics/Texture2D.h"

namespace LMKernal {
namespace {

using Testing::CaptureScene;

// Pixels of a render texture, RGBA bottom-up.
std::vector<uint8_t> ReadBack(Vexo::RenderTexture* rt) {
  // The scratch texture has the target's own size and four bytes per pixel, which is what lets
  // Covered index the result as (y * width + x) * 4.
  auto* tex = new Vexo::Texture2D(rt->width(), rt->height(), Vexo::TextureFormat::RGBA32, false);
  // ReadPixels reads from the active target, which is global state, so the caller's target is put
  // back before returning. Otherwise later drawing or reading could go to the wrong texture.
  Vexo::RenderTexture* saved = Vexo::RenderTexture::active();
  Vexo::RenderTexture::SetActive(rt);
  tex->ReadPixels(Vexo::Rect(0, 0, float(rt->width()), float(rt->height())), 0, 0, false);
  Vexo::RenderTexture::SetActive(saved);
  // The bytes are copied out before the texture is destroyed, so the result does not depend on its
  // lifetime.
  std::vector<uint8_t> pixels(tex->GetRawTextureData().begin(), tex->GetRawTextureData().end());
  Vexo::Object::DestroyImmediate(tex);
  return pixels;
}

// Share of pixels in a column range that are not the clear colour (transparent black).
double Covered(const std::vector<uint8_t>& rgba, int width, int height, int x0, int x1) {
  // The column range is half open, so x1 itself is not counted, and x0 must be below x1 or the
  // division has no pixels to divide by. The width argument stays the full row length even when
  // only half of the image is measured.
  int n = 0;
  for (int y = 0; y < height; ++y)
    for (int x = x0; x < x1; ++x) {
      const uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
      // The three channels are ORed rather than compared one by one: (8, 0, 0) gives 8 and does
      // not count, while (4, 8, 0) gives 12 and does. Alpha is left out, so opaque black counts as
      // uncovered too.
      n += (p[0] | p[1] | p[2]) > 8;
    }
  return double(n) / double((x1 - x0) * height);
}

class CaptureContextTest : public CaptureScene {};

TEST_F(CaptureContextTest, StartCaptureModeTwiceReleasesTheFirstSessionOnce) {
  StartSession();
  FrameCaptureContext* context = FrameCaptureContextFactory::Create();
  context->StartCaptureMode(Params(CamMode::PhotoMode, BlendMode::VirtualOnly));
  // Both are held as Vexo::Ref because a Ref tests false once its object is destroyed. A raw
  // pointer would dangle after the restart and could not be checked.
  Vexo::Ref<CaptureBehaviourBase> firstBehaviour = context->GetBehaviour();
  Vexo::Ref<Vexo::RenderTexture> firstTexture = context->PreviewTexture();
  context->StartCaptureMode(Params(CamMode::PhotoMode, BlendMode::VirtualOnly));
  // One warning and one release line together show that the second start went through a full
  // release of the first session, and did so once.
  EXPECT_EQ(log->Count("[CaptureContext] Capture context has been started already, release it and restart a new one.",
                       LogLevel::Warning),
            1);
  EXPECT_EQ(log->Count("[CaptureContext] Release end, cost:"), 1);
  EXPECT_FALSE(firstBehaviour);  // destroyed at once
  // The behaviour has to be gone at once, but the first texture only has to be gone after one more
  // frame.
  StepFrames(1);
  EXPECT_FALSE(firstTexture);
  EXPECT_NE(context->GetBehaviour(), nullptr);
  // Exactly two consumers after the restart means that those of the first session were dropped;
  // four would mean that the lists had piled up. The order counts as well: the behaviour comes
  // first, then the blender.
  EXPECT_EQ(context->Consumers().size(), 2u);
  EXPECT_EQ(context->Consumers()[0], static_cast<IFrameConsumer*>(context->GetBehaviour()));
  EXPECT_EQ(context->Consumers()[1], static_cast<IFrameConsumer*>(context->GetBlender()));
  context->Release();
  EXPECT_FALSE(context->IsInitialized());
}

TEST_F(CaptureContextTest, AnUnknownModeRaisesAndLeavesTheContextEmpty) {
  StartSession();
  FrameCaptureContext* context = FrameCaptureContextFactory::Create();
  try {
    context->StartCaptureMode(Params(CamMode::None, BlendMode::Blend));
    // Reached only if the call returns normally, so a missing exception fails the test instead of
    // passing unnoticed.
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "CamMode need to be set correctly for encoder!");
  }
  // The raising start must not leave a half-built session behind: the context reports itself
  // uninitialized and has no behaviour. Asking for the behaviour of the same mode directly raises
  // as well.
  EXPECT_FALSE(context->IsInitialized());
  EXPECT_EQ(context->GetBehaviour(), nullptr);
  EXPECT_THROW(context->GetCaptureBehaviourByMode(CamMode::None), std::runtime_error);
}

TEST_F(CaptureContextTest, VirtualOnlyAt30FramesPerSecondTakesEverySecondEngineFrameAt60) {
  StartSession();
  FrameCaptureContext* context = FrameCaptureContextFactory::Create();
  context->StartCaptureMode(Params(CamMode::PhotoMode, BlendMode::VirtualOnly));
  // VirtualOnly needs no camera image, so the context must pick the provider whose frames carry a
  // time stamp but no texture.
  ASSERT_NE(dynamic_cast<NullDataFrameProvider*>(context->GetFrameProvider()), nullptr);
  std::vector<int> frames;
  context->GetFrameProvider()->OnUpdate.Add([&](const UniversalTextureFrame& f) {
    // The engine's frame number is stored rather than a plain count, so that the gaps between
    // deliveries can be measured below.
    frames.push_back(Vexo::Time::frameCount());
    EXPECT_TRUE(f.textures.empty());
    EXPECT_NE(f.timeStamp, 0u);
  });
  context->StartCapture();
  // At 60 engine frames per second and 30 deliveries, 61 steps give about 30 frames. The bounds of
  // 29 and 31 leave room for where the first delivery falls.
  StepFrames(61);
  ASSERT_GE(frames.size(), 29u);
  EXPECT_LE(frames.size(), 31u);
  // The spacing must be exactly 60 / 30 = 2 engine frames each time. The total alone would also
  // accept uneven delivery, such as gaps of 1 and 3.
  for (size_t i = 1; i < frames.size(); ++i) EXPECT_EQ(frames[i] - frames[i - 1], 2);
  EXPECT_EQ(context->GetBlender()->FrameCount(), int(frames.size()));
}

TEST_F(CaptureContextTest, RGBOnlyKeepsTheRigFarFromTheVirtualContent) {
  StartSession();
  FrameCaptureContext* context = FrameCaptureContextFactory::Create();
  context->StartCaptureMode(Params(CamMode::PhotoMode, BlendMode::RGBOnly));
  int frames = 0;
  context->GetFrameProvider()->OnUpdate.Add([&](const UniversalTextureFrame&) { ++frames; });
  context->StartCapture();
  Vexo::Transform* rig = context->GetBehaviour()->RGBCameraRig.Get();
  StepUntil([&] { return frames >= 3; });
  // Repeats the condition of the wait, so that a wait that ends without its frames fails here and
  // not in the picture checks below.
  ASSERT_GE(frames, 3);
  EXPECT_EQ(rig->position(), Vexo::Vector3(9999, 9999, 9999));
  // The camera image alone: the red cube is far away, the picture is the test pattern.
  auto rgba = ReadBack(context->PreviewTexture());
  // The share is taken over the full width: the camera picture has to fill the frame, with at most
  // a tenth of it dark or left at the clear colour.
  EXPECT_GT(Covered(rgba, kW, kH, 0, kW), 0.9);
}

TEST_F(CaptureContextTest, BlendPosesTheRigAtTheHeadPoseOfTheImage) {
  StartSession();
  FrameCaptureContext* context = FrameCaptureContextFactory::Create();
  context->StartCaptureMode(Params(CamMode::PhotoMode, BlendMode::Blend));
  ASSERT_NE(dynamic_cast<RGBCameraFrameProvider*>(context->GetFrameProvider()), nullptr);
  uint64_t stamp = 0;
  // Keeps the stamp of the latest delivered frame, which is the image that the rig was last posed
  // for.
  context->GetFrameProvider()->OnUpdate.Add([&](const UniversalTextureFrame& f) { stamp = f.timeStamp; });
  context->StartCapture();
  StepUntil([&] { return context->GetBlender()->FrameCount() >= 2; });
  ASSERT_GE(context->GetBlender()->FrameCount(), 2);
  Vexo::Pose expected = Vexo::Pose::identity();
  // The tracker is asked for the head pose at the image's time, not the current one. A rig that
  // followed the live head would differ from this as soon as the head moves.
  ASSERT_TRUE(tracker->GetHeadPoseByTimeInVexoWorld(expected, stamp));
  // Compares the position only, with a small tolerance for float rounding.
  EXPECT_LT(Vexo::Vector3::Distance(context->GetBehaviour()->RGBCameraRig->position(), expected.position), 1e-4f);
}

TEST_F(CaptureContextTest, AYuvViewThatPlaysGivesThreeTexturesAndTheYuvBackground) {
  StartSession();
  LMRGBCamTextureYUV view;
  // The view has to be playing before the session is assembled, because this test relies on the
  // context finding a YUV source already in use.
  view.Play();
  StepFrames(2);
  FrameCaptureContext* context = FrameCaptureContextFactory::Create();
  context->StartCaptureMode(Params(CamMode::PhotoMode, BlendMode::Blend));
  // Both variables start with values that the YUV path cannot produce, so the checks below also
  // prove that the callback ran.
  size_t textures = 0;
  TextureType type = TextureType::RGB;
  context->GetFrameProvider()->OnUpdate.Add([&](const UniversalTextureFrame& f) {
    textures = f.textures.size();
    type = f.textureType;
  });
  context->StartCapture();
  StepUntil([&] { return context->GetBlender()->FrameCount() >= 1; });
  EXPECT_EQ(textures, 3u);
  EXPECT_EQ(type, TextureType::YUV);
  auto* blender = dynamic_cast<ExtraFrameBlender*>(context->GetBlender());
  ASSERT_NE(blender->BackGroundMaterial(), nullptr);
  // The shader is what tells the two backgrounds apart: a YUV frame must be drawn with the
  // material made for three planes.
  EXPECT_EQ(blender->BackGroundMaterial()->shader(), Vexo::Shader::Find(RecordResources::LMBackgroundYUV));
  // The session is released while the view still plays, and only then is the view stopped.
  context->Release();
  view.Stop();
}

TEST_F(CaptureContextTest, WithNoViewPlayingTheCaptureUsesRgbAndStopOnlyPausesTheCamera) {
  StartSession();
  FrameCaptureContext* context = FrameCaptureContextFactory::Create();
  context->StartCaptureMode(Params(CamMode::PhotoMode, BlendMode::Blend));
  auto* provider = dynamic_cast<RGBCameraFrameProvider*>(context->GetFrameProvider());
  ASSERT_NE(provider, nullptr);
  // A single texture in the frame info, before any capture has started, shows that the provider
  // settled on RGB; a YUV source would list three.
  EXPECT_EQ(provider->FrameInfo().textures.size(), 1u);
  context->StartCapture();
  StepUntil([&] { return context->GetBlender()->FrameCount() >= 1; });
  context->StopCapture();
  // Taken after the stop, so the following five frames must leave it unchanged. The same number is
  // the baseline for the resume check at the end.
  const int count = context->GetBlender()->FrameCount();
  StepFrames(5);
  EXPECT_EQ(context->GetBlender()->FrameCount(), count);
  // Stopping pauses the camera texture while the native camera keeps running, which lets the
  // second StartCapture deliver frames again on the same session.
  EXPECT_EQ(provider->CameraTexture()->CurrentState(), CameraModelView::State::Paused);
  EXPECT_TRUE(provider->CameraTexture()->NativeCameraProxy()->IsCamPlaying());
  context->StartCapture();
  StepUntil([&] { return context->GetBlender()->FrameCount() > count; });
  EXPECT_GT(context->GetBlender()->FrameCount(), count);
}

TEST_F(CaptureContextTest, FramesBeforeTheCaptureCameraIsInitializedAreDropped) {
  StartSession();
  FrameCaptureContext* context = FrameCaptureContextFactory::Create();
  context->StartCaptureMode(Params(CamMode::PhotoMode, BlendMode::VirtualOnly));
  auto* initializer = context->GetBehaviour()->CaptureCamera->gameObject()->GetComponent<LMCameraInitializer>();
  StepUntil([&] { return initializer->IsInitialized; });
  ASSERT_TRUE(initializer->IsInitialized);
  // A single log line shows that the initializer did its work once, before the test sets its flag
  // back by hand.
  EXPECT_EQ(log->Count("[LMCameraInitializer] RGB Camera pos:"), 1);
  initializer->IsInitialized = false;  // as while it still waits for the eye projections
  UniversalTextureFrame frame;
  frame.timeStamp = 5;
  // Frames are handed straight to the context and StartCapture is never called, so a change in the
  // count can come only from these calls.
  context->UpdateFrame(frame);
  context->UpdateFrame(frame);
  EXPECT_EQ(context->GetBlender()->FrameCount(), 0);
  EXPECT_EQ(dynamic_cast<ImageEncoder*>(context->GetEncoder())->CurrentFrame(), nullptr);
  initializer->IsInitialized = true;
  // The count goes from 0 to 1, not to 3: the two earlier frames were dropped, not queued for
  // later.
  context->UpdateFrame(frame);
  EXPECT_EQ(context->GetBlender()->FrameCount(), 1);
  // The encoder holds the preview texture itself and not a copy, so what is encoded is what the
  // preview shows.
  EXPECT_EQ(dynamic_cast<ImageEncoder*>(context->GetEncoder())->CurrentFrame(), context->PreviewTexture());
}

// A null-data frame (no texture) reaching a mode that draws the camera image.
TEST_F(CaptureContextTest, AFrameWithoutTheCameraTextureIsComposedAsVirtualOnly) {
  StartSession();
  FrameCaptureContext* context = FrameCaptureContextFactory::Create();
  context->StartCaptureMode(Params(CamMode::PhotoMode, BlendMode::Blend));
  // Frames are dropped until the camera initializer is done, so without this wait the counts below
  // would not move.
  StepUntil([&] {
    return context->GetBehaviour()->CaptureCamera->gameObject()->GetComponent<LMCameraInitializer>()->IsInitialized;
  });
  auto* blender = dynamic_cast<ExtraFrameBlender*>(context->GetBlender());
  UniversalTextureFrame empty;
  UniversalTextureFrame yuvShort;
  yuvShort.textureType = TextureType::YUV;
  // A YUV frame needs three planes. With one, the texture list is not empty but still cannot be
  // drawn, so checking only for emptiness would not be enough.
  yuvShort.textures.resize(1);
  for (const UniversalTextureFrame* f : {&empty, &yuvShort}) {
    EXPECT_EQ(blender->ModeForFrame(*f), BlendMode::VirtualOnly);
    const int before = blender->FrameCount();
    context->UpdateFrame(*f);
    EXPECT_EQ(blender->FrameCount(), before + 1);
    // The background renderer has to be off for such a frame, or the camera could still draw a
    // background that has no image to show.
    EXPECT_FALSE(context->GetBehaviour()->CaptureCamera->gameObject()->GetComponent<LMBackGroundRender>()->enabled());
  }
  // The same empty frame is given to a plain FrameBlender that shares the capture camera but is
  // driven directly, without the context. It must count the frame and not raise.
  FrameBlender second;
  Vexo::Camera* camera = context->GetBehaviour()->CaptureCamera.Get();
  second.Init(camera, nullptr, Params(CamMode::PhotoMode, BlendMode::Blend));
  second.OnFrame(empty);
  EXPECT_EQ(second.FrameCount(), 1);
  second.Dispose();
}

TEST_F(CaptureContextTest, WidescreenPutsTheCameraImageLeftAndTheVirtualViewRight) {
  StartSession();
  FrameCaptureContext* context = FrameCaptureContextFactory::Create();
  context->StartCaptureMode(Params(CamMode::VideoMode, BlendMode::WidescreenBlend));
  ASSERT_NE(dynamic_cast<RGBCameraFrameProvider*>(context->GetFrameProvider()), nullptr);
  Vexo::RenderTexture* blend = context->PreviewTexture();
  // Widescreen sets two full-size views side by side, so the width doubles and the height stays.
  ASSERT_EQ(blend->width(), 2 * kW);
  ASSERT_EQ(blend->height(), kH);
  ASSERT_TRUE(context->StartCapture());
  StepUntil([&] { return context->GetBlender()->FrameCount() >= 2; });
  ASSERT_GE(context->GetBlender()->FrameCount(), 2);
  // The configuration the encoder got names the width of the texture it is handed.
  auto configs = Testing::FakeMediaCodec::Get().Configs();
  ASSERT_FALSE(configs.empty());
  EXPECT_EQ(nlohmann::json::parse(configs.back())["width"], blend->width());
  auto rgba = ReadBack(blend);
  EXPECT_GT(Covered(rgba, 2 * kW, kH, 0, kW), 0.9);            // the test pattern fills the left half
  const double right = Covered(rgba, 2 * kW, kH, kW, 2 * kW);  // the cube only, over the clear colour
  // The lower bound shows that the cube was drawn at all. The upper bound shows that the camera
  // image did not spill into the right half, where it would cover nearly everything.
  EXPECT_GT(right, 0.005);
  EXPECT_LT(right, 0.6);
  context->Release();
}

TEST_F(CaptureContextTest, FrameBlenderWidescreenJoinsTheHalvesAndRefusesYuv) {
  StartSession();
  FrameCaptureContext* context = FrameCaptureContextFactory::Create();
  context->StartCaptureMode(Params(CamMode::PhotoMode, BlendMode::VirtualOnly));
  StepUntil([&] {
    return context->GetBehaviour()->CaptureCamera->gameObject()->GetComponent<LMCameraInitializer>()->IsInitialized;
  });
  Vexo::Camera* camera = context->GetBehaviour()->CaptureCamera.Get();
  FrameBlender blender;
  blender.Init(camera, nullptr, Params(CamMode::PhotoMode, BlendMode::WidescreenBlend));
  ASSERT_EQ(blender.BlendTexture()->width(), 2 * kW);
  // One flat green image makes the left half easy to recognise, since any pixel of it should read
  // as green.
  auto* image = new Vexo::Texture2D(kW, kH, Vexo::TextureFormat::RGB24, false);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) image->SetPixel(x, y, Vexo::Color(0, 1, 0, 1));
  image->Apply(false);
  UniversalTextureFrame frame;
  frame.textures.push_back(image);
  blender.OnFrame(frame);
  auto rgba = ReadBack(blender.BlendTexture());
  // Row kH / 2, column 10. Rows of the joined texture are 2 * kW pixels long, so the row offset
  // uses the doubled width. Bytes 0 and 1 at this place are red and green.
  const uint8_t* left = &rgba[(size_t(kH / 2) * 2 * kW + 10) * 4];
  EXPECT_GT(left[1], 240);
  EXPECT_LT(left[0], 10);
  EXPECT_LT(Covered(rgba, 2 * kW, kH, kW, 2 * kW), 0.6);
  frame.textureType = TextureType::YUV;
  // All three planes are present, so the refusal is about the texture type and not about a missing
  // texture.
  frame.textures = {image, image, image};
  try {
    blender.OnFrame(frame);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Not support yuv texture for this mode...");
  }
  blender.Dispose();
  Vexo::Object::DestroyImmediate(image);
}

TEST_F(CaptureContextTest, TheEditorProviderDeliversItsOneImageAtThirtyFramesPerSecond) {
  StartSession();
  // Used alone, without a context: only Play, the engine's frames and Release drive it.
  EditorFrameProvider provider;
  int frames = 0;
  Vexo::Texture* texture = nullptr;
  provider.OnUpdate.Add([&](const UniversalTextureFrame& f) {
    ++frames;
    ASSERT_EQ(f.textures.size(), 1u);
    texture = f.textures[0];
  });
  StepFrames(3);
  EXPECT_EQ(frames, 0);  // not playing
  provider.Play();
  // 60 steps at 60 engine frames per second should bring 30 images, give or take one for the
  // starting phase.
  StepFrames(60);
  EXPECT_GE(frames, 29);
  EXPECT_LE(frames, 31);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->width(), 1280);
  EXPECT_EQ(texture->height(), 720);
  // After the release the count must stand still, even though the engine keeps stepping and the
  // callback is still registered.
  provider.Release();
  const int count = frames;
  StepFrames(4);
  EXPECT_EQ(frames, count);
}

TEST_F(CaptureContextTest, ThePreviewPanelStartsHiddenAndShowsTheCaptureState) {
  StartSession();
  Vexo::GameObject* root = Vexo::GameObject::Create("PreviewRoot");
  auto* screen = Vexo::GameObject::Create("Screen")->AddComponent<Vexo::RawImage>();
  auto* icon = Vexo::GameObject::Create("Icon")->AddComponent<Vexo::Image>();
  auto* previewer = Vexo::GameObject::Create("Previewer")->AddComponent<LMPreviewer>();
  previewer->Root = root;
  previewer->PreviewScreen = screen;
  previewer->StateIcon = icon;
  // The fields are all set before the first frame step, after which the root, active until then,
  // must be hidden.
  previewer->isBindToController = false;
  StepFrames(1);
  EXPECT_FALSE(root->activeSelf());
  auto* rt = new Vexo::RenderTexture(16, 16, 0, Vexo::RenderTextureFormat::ARGB32);
  previewer->SetData(rt, true);
  EXPECT_EQ(screen->texture(), rt);
  // The flag given to SetData picks the icon's colour: green for true and red for false. The
  // texture is shown as it is, without a copy.
  EXPECT_EQ(icon->color(), Vexo::Color(0, 1, 0, 1));
  previewer->SetData(rt, false);
  EXPECT_EQ(icon->color(), Vexo::Color(1, 0, 0, 1));
  previewer->SwitchPerview(true);
  EXPECT_TRUE(root->activeSelf());
}

}  // namespace
}  // namespace LMKernal
