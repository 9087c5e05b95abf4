// RGB and YUV camera textures: plane split, upright rows, sizes that change, frames refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "CameraTestSupport.h"
#include "camera/LMRGBCamTexture.h"
#include "camera/LMRGBCamTextureYUV.h"

using namespace LMKernal;
using CameraTesting::CameraTest;

namespace {

// The byte count handed over is the vector's own length, not one worked out from w and h, so a
// test can pass an image that disagrees with its size. The proxy must already be playing, because
// it refuses images before that.
void Deliver(NativeCameraProxy& proxy, const std::vector<uint8_t>& image, int w, int h, CameraImageFormat format,
             uint64_t t = 1) {
  proxy.QueueFrame(image.data(), int(image.size()), t, NativeResolution(w, h), format);
}

// An empty span also gives true, so the callers check plane or texture sizes separately.
bool All(std::span<const uint8_t> bytes, uint8_t v) {
  return std::all_of(bytes.begin(), bytes.end(), [v](uint8_t b) { return b == v; });
}

// A YUV image whose planes hold y, u and v, and whose top Y row is 255.
std::vector<uint8_t> Yuv(int w, int h, uint8_t y, uint8_t u, uint8_t v) {
  // The chroma planes are halved in both directions, so w and h should be even. For 8 x 4 this
  // gives 32 Y bytes and 8 bytes each for U and V, 48 in all.
  const size_t ys = size_t(w) * h, cs = size_t(w / 2) * (h / 2);
  std::vector<uint8_t> image(ys + 2 * cs);
  std::fill(image.begin(), image.begin() + ys, y);
  std::fill(image.begin() + ys, image.begin() + ys + cs, u);
  std::fill(image.begin() + ys + cs, image.end(), v);
  // This has to follow the Y fill, which would otherwise overwrite it. The marked row is what lets
  // a test tell an upright texture from a flipped one.
  std::fill(image.begin(), image.begin() + w, 255);
  return image;
}

// Exposes the YUV upload step, to feed it what the proxy would never hand over.
class YuvProbe : public LMRGBCamTextureYUV {
 public:
  using LMRGBCamTextureYUV::OnRawDataUpdate;
};

}  // namespace

// The expected lengths come from the size: 1280 x 720 is 921600 bytes of Y, 640 x 360 is 230400
// bytes for each chroma plane, and the sum is 1382400. Each plane holds a value of its own, so a
// wrong offset or swapped planes would show up in the bytes.
TEST_F(CameraTest, A1280x720YuvFrameSplitsIntoItsThreePlanes) {
  auto proxy = UseScriptedCamera();
  LMRGBCamTextureYUV view;
  int updates = 0;
  view.OnUpdate += [&](const LMRGBCamTextureYUV::YUVTextureFrame&) { ++updates; };
  view.Play();
  const std::vector<uint8_t> image = Yuv(1280, 720, 10, 20, 30);
  ASSERT_EQ(image.size(), 1382400u);
  Deliver(*proxy, image, 1280, 720, CameraImageFormat::YUV_420_888, 42);
  // Delivering only queues the image; the playing view takes it and raises its update during the
  // engine frame.
  Step();
  ASSERT_EQ(updates, 1);
  const auto& f = view.GetTexture();
  EXPECT_EQ(f.timeStamp, 42u);
  EXPECT_EQ(f.YBuf.size(), 921600u);
  EXPECT_EQ(f.UBuf.size(), 230400u);
  EXPECT_EQ(f.VBuf.size(), 230400u);
  ASSERT_TRUE(f.textureY && f.textureU && f.textureV);
  EXPECT_EQ(f.textureY->width(), 1280);
  EXPECT_EQ(f.textureY->height(), 720);
  EXPECT_EQ(f.textureY->format(), Vexo::TextureFormat::Alpha8);
  EXPECT_EQ(f.textureY->mipmapCount(), 1);
  for (const auto& t : {f.textureU, f.textureV}) {
    EXPECT_EQ(t->width(), 640);
    EXPECT_EQ(t->height(), 360);
  }
  EXPECT_TRUE(All(f.textureU->GetRawTextureData(), 20));
  EXPECT_TRUE(All(f.textureV->GetRawTextureData(), 30));
  auto y = f.textureY->GetRawTextureData();
  // Texture rows run from the bottom up, so the top row is the last one and starts at byte 719 x
  // 1280. The 719 rows before it must still hold the plain Y value.
  EXPECT_TRUE(All(y.subspan(size_t(719) * 1280), 255)) << "the camera's top row is the texture's top row";
  EXPECT_TRUE(All(y.first(size_t(719) * 1280), 10));
}

// The sizes shrink and then grow within one playing session, so neither a texture nor a byte
// buffer kept from the previous frame would pass.
TEST_F(CameraTest, TheRgbTextureIsUprightAndFollowsTheFrameSize) {
  auto proxy = UseScriptedCamera();
  LMRGBCamTexture view;
  EXPECT_EQ(view.GetTexture()->width(), 1) << "no image yet: a 1 x 1 placeholder";
  std::vector<CameraTextureFrame> seen;
  view.OnUpdate += [&](const CameraTextureFrame& f) { seen.push_back(f); };
  view.Play();
  struct Size {
    int w, h;
  };
  uint64_t t = 0;
  for (Size s : {Size{8, 4}, Size{6, 2}, Size{16, 10}}) {
    std::vector<uint8_t> image(size_t(s.w) * s.h * 3, 0);
    for (int x = 0; x < s.w; ++x) image[size_t(x) * 3] = 255;  // top row red
    Deliver(*proxy, image, s.w, s.h, CameraImageFormat::RGB_888, ++t);
    Step();
    // One image is delivered per engine frame, so the stamp doubles as the number of updates
    // expected so far.
    ASSERT_EQ(seen.size(), size_t(t));
    Vexo::Texture2D* tex = view.GetTexture();
    EXPECT_EQ(seen.back().texture.Get(), tex);
    EXPECT_EQ(seen.back().timeStamp, t);
    EXPECT_EQ(tex->width(), s.w);
    EXPECT_EQ(tex->height(), s.h);
    EXPECT_EQ(tex->format(), Vexo::TextureFormat::RGB24);
    EXPECT_EQ(view.RawData(), image) << "the raw bytes stay as the camera gave them";
    // Pixel row 0 is the bottom one, so the camera's first row is found at h - 1. The flip exists
    // only in the texture, while RawData keeps the camera's order.
    EXPECT_EQ(tex->GetPixel(0, s.h - 1).r, 1.0f) << s.w << "x" << s.h << ": red on top";
    EXPECT_EQ(tex->GetPixel(0, 0).r, 0.0f);
  }
}

// Going from 16 x 8 to 8 x 4 shrinks Y from 128 to 32 bytes and each chroma plane from 32 to 8.
// The second image uses new values, so bytes left from the first would be noticed.
TEST_F(CameraTest, TheYuvPlanesFollowTheFrameSize) {
  auto proxy = UseScriptedCamera();
  LMRGBCamTextureYUV view;
  view.Play();
  Deliver(*proxy, Yuv(16, 8, 1, 2, 3), 16, 8, CameraImageFormat::YUV_420_888, 1);
  Step();
  Deliver(*proxy, Yuv(8, 4, 4, 5, 6), 8, 4, CameraImageFormat::YUV_420_888, 2);
  Step();
  const auto& f = view.GetTexture();
  EXPECT_EQ(f.timeStamp, 2u);
  EXPECT_EQ(f.YBuf.size(), 32u);
  EXPECT_EQ(f.UBuf.size(), 8u);
  EXPECT_EQ(f.textureY->width(), 8);
  EXPECT_EQ(f.textureU->width(), 4);
  EXPECT_EQ(f.textureV->height(), 2);
  EXPECT_TRUE(All(f.textureV->GetRawTextureData(), 6));
}

// For 8 x 4 the right length is 96. The cases are one byte less, one byte more, the 48 bytes a YUV
// image of that size would have, and 96 bytes for a size that calls for none. All of them have
// bytes, so the proxy queues them and it is the view that turns them down.
TEST_F(CameraTest, AFrameWhoseLengthDoesNotMatchItsSizeIsRefusedAndRaisesNothing) {
  auto proxy = UseScriptedCamera();
  LMRGBCamTexture rgb;
  int rgbUpdates = 0;
  rgb.OnUpdate += [&](const CameraTextureFrame&) { ++rgbUpdates; };
  rgb.Play();
  Vexo::LogCapture log;
  struct Case {
    int w, h;
    size_t bytes;
  };
  // W x H x 3 is the only length an RGB frame may have.
  for (Case c : {Case{8, 4, 95}, Case{8, 4, 97}, Case{8, 4, 48}, Case{0, 0, 96}}) {
    // Cleared each time so that every case has to log its own error and cannot pass on the one
    // before.
    log.Clear();
    Deliver(*proxy, std::vector<uint8_t>(c.bytes, 1), c.w, c.h, CameraImageFormat::RGB_888);
    Step();
    EXPECT_TRUE(log.Contains(Vexo::LogType::Error, "[CameraModelView] Frame of")) << c.bytes;
  }
  EXPECT_EQ(rgbUpdates, 0);
  EXPECT_EQ(rgb.FrameCount(), 0);
  EXPECT_EQ(rgb.GetTexture()->width(), 1) << "the texture was left alone";
}

// The view is never played: frames go straight to the upload step, past the proxy and the format
// check that comes before it.
TEST_F(CameraTest, AYuvFrameThatFailsToLoadRaisesNoUpdate) {
  UseScriptedCamera();
  YuvProbe view;
  int updates = 0;
  view.OnUpdate += [&](const LMRGBCamTextureYUV::YUVTextureFrame&) { ++updates; };
  Vexo::LogCapture log;
  FrameRawData empty;
  empty.format = CameraImageFormat::YUV_420_888;
  view.OnRawDataUpdate(empty);
  EXPECT_TRUE(log.Contains(Vexo::LogType::Error, "[LMRGBCamTextureYUV] LoadYUVTexture error: frame is null"));
  FrameRawData shortFrame = empty;
  shortFrame.width = 8;
  shortFrame.height = 4;
  shortFrame.data = std::make_shared<std::vector<uint8_t>>(47, 0);  // one byte short of 8 x 4 x 3/2
  view.OnRawDataUpdate(shortFrame);
  EXPECT_EQ(updates, 0);
  // Only the bytes differ from the short frame, 48 instead of 47, so the single update shows that
  // the listener was connected and that the length alone decided.
  FrameRawData good = shortFrame;
  good.data = std::make_shared<std::vector<uint8_t>>(48, 0);
  view.OnRawDataUpdate(good);
  EXPECT_EQ(updates, 1);
}

// The RGB view plays first and so fixes the format as RGB_888, which is why the images delivered
// here are RGB.
TEST_F(CameraTest, StoppingDestroysTheTexturesAndTheNextFrameMakesThemAgain) {
  auto proxy = UseScriptedCamera();
  LMRGBCamTexture rgb;
  LMRGBCamTextureYUV yuv;
  rgb.Play();
  yuv.Play();
  Deliver(*proxy, std::vector<uint8_t>(8 * 4 * 3, 7), 8, 4, CameraImageFormat::RGB_888, 1);
  Step();
  // A Ref does not keep the texture alive: it turns false once the texture is destroyed, which is
  // what the checks after the stop rely on.
  Vexo::Ref<Vexo::Texture2D> before = rgb.GetTexture();
  Vexo::Ref<Vexo::Texture2D> planeBefore = yuv.GetTexture().textureY;
  rgb.Stop();
  yuv.Stop();
  Step();  // destruction takes effect at the end of the frame
  EXPECT_FALSE(before);
  EXPECT_FALSE(planeBefore);
  EXPECT_TRUE(rgb.RawData().empty());
  EXPECT_FALSE(rgb.CurrentFrame.texture);
  // Both views have stopped by now, so the proxy was released and this play opens the camera
  // again. The new stamp, 2, shows that the current frame is not left over from the first run.
  rgb.Play();
  Deliver(*proxy, std::vector<uint8_t>(8 * 4 * 3, 9), 8, 4, CameraImageFormat::RGB_888, 2);
  Step();
  ASSERT_TRUE(rgb.CurrentFrame.texture);
  EXPECT_EQ(rgb.CurrentFrame.texture->width(), 8);
  EXPECT_EQ(rgb.CurrentFrame.timeStamp, 2u);
}
