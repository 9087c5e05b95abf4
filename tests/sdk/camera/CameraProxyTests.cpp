// The camera proxy and the views' life cycle on a scripted source: frames handed over one per
// engine frame, reference-counted start and stop, the format fixed by the first view, and the
// views cleaning up after themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "CameraTestSupport.h"
#include "camera/CameraModelView.h"
#include "camera/EditorCameraDataProvider.h"
#include "camera/LMRGBCamTexture.h"
#include "camera/LMRGBCamTextureYUV.h"
#include "vexo/Time.h"

using namespace LMKernal;
using CameraTesting::CameraTest;
using CameraTesting::MakeImage;

namespace {

constexpr int kW = 8, kH = 4;

// Hands the proxy one small RGB image stamped `t`, as the capture thread does.
void Deliver(NativeCameraProxy& proxy, uint64_t t, CameraImageFormat format = CameraImageFormat::RGB_888,
             uint8_t fill = 0) {
  std::vector<uint8_t> image = MakeImage(format, kW, kH, fill);
  proxy.QueueFrame(image.data(), int(image.size()), t, NativeResolution(kW, kH), format);
}

// The time stamps an RGB view passes to its listeners.
struct Seen {
  std::vector<uint64_t> stamps;
  void On(const CameraTextureFrame& f) { stamps.push_back(f.timeStamp); }
};

}  // namespace

TEST_F(CameraTest, SixtyImagesPerSecondAgainstThirtyEngineFramesTakeOnePerFrameAndDropTheOldest) {
  auto proxy = UseScriptedCamera();
  LMRGBCamTexture view;
  Seen seen;
  view.OnUpdate += Delegate<const CameraTextureFrame&>(&seen, &Seen::On);
  view.Play();
  uint64_t t = 0;
  for (int frame = 1; frame <= 12; ++frame) {
    Deliver(*proxy, ++t);
    Deliver(*proxy, ++t);
    EXPECT_LE(proxy->CameraFrames()->Count(), 5);
    Step();
    EXPECT_EQ(view.FrameCount(), frame);
  }
  // The queue grows by one a frame until a new image finds it full: from then on the oldest
  // waiting image goes, one a frame, and the view sees every second image.
  ASSERT_EQ(seen.stamps.size(), 12u);
  EXPECT_EQ(seen.stamps, (std::vector<uint64_t>{1, 2, 3, 4, 6, 8, 10, 12, 14, 16, 18, 20}));
  EXPECT_EQ(proxy->CameraFrames()->Count(), 4);
  EXPECT_EQ(proxy->DroppedFrameCount(), 24u - 12u - 4u);
  EXPECT_EQ(proxy->ReceivedFrameCount(), 24u);
  EXPECT_GT(proxy->LateFrameCount(), 0u);
  // The pool covers the five waiting, the one shown and the one being filled: no growth.
  EXPECT_LE(proxy->FramePool()->CountAll(), NativeCameraProxy::FRAME_POOL_SIZE);
}

TEST_F(CameraTest, WithinOneEngineFrameEveryCallerGetsTheSameFrame) {
  auto proxy = UseScriptedCamera();
  LMRGBCamTexture a, b;
  Seen seenA, seenB;
  a.OnUpdate += Delegate<const CameraTextureFrame&>(&seenA, &Seen::On);
  b.OnUpdate += Delegate<const CameraTextureFrame&>(&seenB, &Seen::On);
  a.Play();
  b.Play();
  Deliver(*proxy, 10);
  Deliver(*proxy, 20);
  Step();
  EXPECT_EQ(seenA.stamps, std::vector<uint64_t>{10});
  EXPECT_EQ(seenB.stamps, std::vector<uint64_t>{10});
  // Between frames (frame counter fixed): the taken frame stays, nothing more is consumed.
  EXPECT_EQ(proxy->GetFrame().timeStamp, 20u);
  EXPECT_TRUE(proxy->HasFrame());
  EXPECT_TRUE(a.DidUpdateThisFrame());
  EXPECT_EQ(proxy->GetFrame().timeStamp, 20u);
  EXPECT_EQ(proxy->CameraFrames()->Count(), 0);
}

TEST_F(CameraTest, TheCameraRunsUntilTheLastViewStopsAndALaterViewOpensItAgain) {
  auto proxy = UseScriptedCamera();
  {
    LMRGBCamTexture a, b;
    a.Play();
    b.Play();
    EXPECT_EQ(source->Count("StartCapture"), 1);
    Deliver(*proxy, 1);
    Step();
    Deliver(*proxy, 2);
    a.Stop();
    EXPECT_EQ(a.FrameCount(), 0);
    EXPECT_TRUE(proxy->IsCamPlaying());
    EXPECT_EQ(source->Count("StopCapture"), 0);
    Step();
    EXPECT_EQ(b.FrameCount(), 2) << "the other view keeps counting";
    EXPECT_EQ(a.FrameCount(), 0);
    b.Stop();
    b.Stop();
    EXPECT_EQ(source->Count("StopCapture"), 1);
    EXPECT_EQ(source->Count("Release"), 1);
    EXPECT_FALSE(proxy->IsCamPlaying());
    EXPECT_FALSE(proxy->IsInitialized());
  }
  source->ClearCalls();
  LMRGBCamTexture c;
  c.Play();
  EXPECT_EQ(source->Calls(),
            (std::vector<std::string>{"Create", "SetCaptureCallback", "SetImageFormat:RGB_888", "StartCapture"}));
}

TEST_F(CameraTest, PlayPauseAndStopDoNothingTwice) {
  auto proxy = UseScriptedCamera();
  LMRGBCamTexture view;
  view.Pause();
  EXPECT_EQ(view.CurrentState(), CameraModelView::State::Stopped);
  const size_t subscribers = LMKernalUpdater::OnUpdate.Count();
  view.Play();
  view.Play();
  EXPECT_EQ(LMKernalUpdater::OnUpdate.Count(), subscribers + 1);
  EXPECT_EQ(source->Count("StartCapture"), 1);
  view.Pause();
  EXPECT_EQ(view.CurrentState(), CameraModelView::State::Paused);
  EXPECT_EQ(LMKernalUpdater::OnUpdate.Count(), subscribers);
  Deliver(*proxy, 5);
  Step();
  EXPECT_EQ(view.FrameCount(), 0) << "paused: the camera runs, the view takes nothing";
  EXPECT_TRUE(proxy->IsCamPlaying());
  view.Play();
  Step();
  EXPECT_EQ(view.FrameCount(), 1);
  view.Stop();
  view.Stop();
  EXPECT_EQ(source->Count("StopCapture"), 1);
}

TEST_F(CameraTest, TheFirstViewFixesTheFormatUntilTheProxyIsReleased) {
  UseScriptedCamera();
  EXPECT_EQ(NativeCameraProxy::GetActiveCameraImageFormat("NoSuchCamera"), CameraImageFormat::RGB_888);
  {
    LMRGBCamTextureYUV yuv;
    LMRGBCamTexture rgb;
    yuv.Play();
    rgb.Play();
    EXPECT_EQ(source->Count("SetImageFormat:YUV_420_888"), 1);
    EXPECT_EQ(source->Count("SetImageFormat:RGB_888"), 0);
    EXPECT_EQ(NativeCameraProxy::GetActiveCameraImageFormat(LMRgbCamera::ID), CameraImageFormat::YUV_420_888);
  }
  EXPECT_EQ(NativeCameraProxy::GetActiveCameraImageFormat(LMRgbCamera::ID), CameraImageFormat::RGB_888);
  LMRGBCamTexture rgb;
  rgb.Play();
  EXPECT_EQ(source->Count("SetImageFormat:RGB_888"), 1) << "released: the next view fixes the format again";
}

TEST_F(CameraTest, AViewPlayedAgainAfterTheReleaseAsksForItsFormatBeforeTheCameraStarts) {
  UseScriptedCamera();
  LMRGBCamTextureYUV view;
  view.Play();
  view.Stop();  // last view: the proxy is released, the next play makes a new native camera
  source->ClearCalls();
  view.Play();
  EXPECT_EQ(source->Calls(),
            (std::vector<std::string>{"Create", "SetCaptureCallback", "SetImageFormat:YUV_420_888", "StartCapture"}));
}

TEST_F(CameraTest, AFrameOfAnotherFormatIsSkippedWithAnError) {
  auto proxy = UseScriptedCamera();
  LMRGBCamTextureYUV view;
  int updates = 0;
  view.OnUpdate += [&](const LMRGBCamTextureYUV::YUVTextureFrame&) { ++updates; };
  view.Play();
  Vexo::LogCapture log;
  Deliver(*proxy, 1, CameraImageFormat::RGB_888);
  Step();
  EXPECT_TRUE(log.Contains(Vexo::LogType::Error, "[CameraModelView] Frame of format RGB_888 skipped"));
  EXPECT_EQ(view.FrameCount(), 0);
  EXPECT_EQ(updates, 0);
  Deliver(*proxy, 2, CameraImageFormat::YUV_420_888);
  Step();
  EXPECT_EQ(updates, 1);
}

TEST_F(CameraTest, ImagesWhileNotPlayingAreRefusedWithAnError) {
  auto proxy = UseScriptedCamera();
  Vexo::LogCapture log;
  Deliver(*proxy, 1);
  EXPECT_TRUE(log.Contains(Vexo::LogType::Error, "camera was not stopped properly, it still sending data."));
  EXPECT_EQ(proxy->CameraFrames()->Count(), 0);
  LMRGBCamTexture view;
  view.Play();
  const std::vector<uint8_t> empty;
  proxy->QueueFrame(empty.data(), 0, 3, NativeResolution(kW, kH), CameraImageFormat::RGB_888);
  proxy->QueueFrame(nullptr, 96, 4, NativeResolution(kW, kH), CameraImageFormat::RGB_888);
  EXPECT_EQ(proxy->CameraFrames()->Count(), 0) << "images without bytes are dropped";
  EXPECT_EQ(proxy->FramePool()->CountInactive(), proxy->FramePool()->CountAll());
}

TEST_F(CameraTest, TheFrameHandedOutStaysOutOfThePoolUntilTheNextOneReplacesIt) {
  auto proxy = UseScriptedCamera();
  proxy->Play();
  Deliver(*proxy, 1, CameraImageFormat::RGB_888, 0x11);
  ASSERT_EQ(proxy->GetFrame().timeStamp, 1u);
  ObjectPool<FrameRawData>& pool = *proxy->FramePool();
  // Every record is free, waiting or out; the one handed out must not be free for the taking.
  EXPECT_EQ(pool.CountInactive() + proxy->CameraFrames()->Count() + 1, pool.CountAll());
  // However many images come, the bytes handed out this frame stay as they were.
  for (int i = 0; i < 3 * NativeCameraProxy::FRAME_POOL_SIZE; ++i)
    Deliver(*proxy, 100 + i, CameraImageFormat::RGB_888, 0x22);
  FrameRawData current = proxy->GetFrame();
  ASSERT_TRUE(current.data);
  EXPECT_EQ(current.timeStamp, 1u);
  EXPECT_TRUE(std::all_of(current.data->begin(), current.data->end(), [](uint8_t b) { return b == 0x11; }));
  EXPECT_LE(pool.CountAll(), NativeCameraProxy::FRAME_POOL_SIZE);
  proxy->Stop();
}

TEST_F(CameraTest, ADestroyedViewLeavesNothingBehind) {
  auto proxy = UseScriptedCamera();
  const size_t subscribers = LMKernalUpdater::OnUpdate.Count();
  auto* registeredOnly = new LMRGBCamTexture();  // made with a format: registered, not playing
  auto* playing = new LMRGBCamTextureYUV();
  playing->Play();
  EXPECT_EQ(proxy->ActiveTextures().size(), 2u);
  delete registeredOnly;
  delete playing;
  EXPECT_TRUE(proxy->ActiveTextures().empty());
  EXPECT_EQ(LMKernalUpdater::OnUpdate.Count(), subscribers);
  EXPECT_EQ(source->Count("StopCapture"), 1) << "the last view gone: the camera stops";
  // Frames that still arrive find no view to call.
  Deliver(*proxy, 1, CameraImageFormat::YUV_420_888);
  Step(2);
}

TEST_F(CameraTest, TheStandInSourcePlaysAndNeverDeliversAFrame) {
  auto editor = std::make_shared<EditorCameraDataProvider>();
  auto proxy = std::make_shared<LMRgbCamera>(editor);
  CameraProxyFactory::RegistCameraProxy(LMRgbCamera::ID, proxy);
  LMRGBCamTexture view;
  view.Play();
  Step(3);
  EXPECT_TRUE(proxy->IsCamPlaying());
  EXPECT_FALSE(proxy->HasFrame());
  EXPECT_EQ(view.FrameCount(), 0);
  const NativeResolution r = editor->GetResolution(0, 2);
  EXPECT_EQ(r.width, 1280);
  EXPECT_EQ(r.height, 720);
  const void* ptr = &r;
  int size = 5;
  EXPECT_TRUE(editor->GetRawData(0, 2, ptr, size));
  EXPECT_EQ(ptr, nullptr);
  EXPECT_EQ(size, 0);
}

TEST_F(CameraTest, TheFactoryMakesOneRgbCameraProxyAndFindsProxiesById) {
  auto first = CameraProxyFactory::CreateRGBCameraProxy();
  ASSERT_TRUE(first);
  EXPECT_EQ(CameraProxyFactory::CreateRGBCameraProxy(), first);
  EXPECT_EQ(CameraProxyFactory::GetInstance(LMRgbCamera::ID), first);
  EXPECT_EQ(CameraProxyFactory::GetInstance("NoSuchCamera"), nullptr);
  auto other = UseScriptedCamera();
  EXPECT_EQ(CameraProxyFactory::CreateRGBCameraProxy(), other) << "registering replaces the entry";
  first->Release();
}
