// The image encoder: read-back answers in request order, answers for failed and abandoned
// requests, synchronous encoding of the current frame, PNG and JPEG bytes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/LMKernalUpdater.h"
#include "record/ImageEncoder.h"
#include "vexo/Player.h"
#include "vexo/graphics/Graphics.h"
#include "vexo/graphics/ImageCodec.h"
#include "vexo/graphics/RenderTexture.h"
#include "vexo/graphics/Texture2D.h"

namespace LMKernal {
namespace {

// Small enough to fill and decode quickly, and both even, so that the half size of 32 x 18 is
// exact.
constexpr int W = 64, H = 36;

// A read-back that finishes only when the test says so, which makes it possible to complete
// requests out of order or with an error.
class FakeReadback : public ImageEncoder::PendingReadback {
 public:
  bool done() const override { return finished; }
  bool hasError() const override { return error; }
  std::span<const uint8_t> data() const override { return pixels; }
  bool finished = false, error = false;
  std::vector<uint8_t> pixels;
  void Finish(uint8_t r, uint8_t g, uint8_t b) {
    // One flat colour over 64 * 36 * 4 = 9216 bytes, opaque, so a decoded answer can be matched to
    // its request by any pixel.
    pixels.resize(size_t(W) * H * 4);
    for (size_t i = 0; i < pixels.size(); i += 4)
      pixels[i] = r, pixels[i + 1] = g, pixels[i + 2] = b, pixels[i + 3] = 255;
    finished = true;
  }
};

struct Answer {
  int width = 0;
  std::vector<uint8_t> bytes;
};

// Decodes an answer and returns its first pixel (RGBA), with the size.
std::vector<uint8_t> Decode(const std::vector<uint8_t>& bytes, int& w, int& h) {
  std::vector<uint8_t> rgba;
  bool opaque = false;
  std::string error;
  w = h = 0;
  if (!Vexo::ImageCodec::Decode(bytes, rgba, w, h, opaque, error)) ADD_FAILURE() << error;
  return rgba;
}

class ImageEncoderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Vexo::Player::Reset();
    // The source is a static hook and the lambda holds this fixture, so TearDown has to remove it
    // before the fixture goes away. The shared pointer lets the test finish a request that the
    // encoder is still holding.
    ImageEncoder::SetReadbackSource([this](Vexo::Texture*) {
      auto r = std::make_shared<FakeReadback>();
      requests.push_back(r);
      return r;
    });
    CameraParameters p(CamMode::PhotoMode, BlendMode::Blend);
    p.cameraResolutionWidth = W;
    p.cameraResolutionHeight = H;
    encoder.Config(p);
    frame = new Vexo::RenderTexture(W, H, 24, Vexo::RenderTextureFormat::ARGB32);
    frame->Create();
  }
  void TearDown() override {
    // Release answers the tasks that are still pending, and their callbacks write into answers.
    // Doing it here, while the fixture is whole, matters because answers is declared after encoder
    // and so is destroyed before it.
    encoder.Release();
    ImageEncoder::SetReadbackSource(nullptr);
    Vexo::Player::Reset();
  }
  CaptureTask Task(PhotoCaptureFileOutputFormat format = PhotoCaptureFileOutputFormat::PNG, int w = W, int h = H) {
    CaptureTask t;
    t.Width = w, t.Height = h, t.CaptureFormat = format;
    t.OnReceive = [this](const CaptureTask& task, const std::vector<uint8_t>& bytes) {
      answers.push_back({task.Width, bytes});
    };
    return t;
  }
  ImageEncoder encoder;
  Vexo::RenderTexture* frame = nullptr;
  std::vector<std::shared_ptr<FakeReadback>> requests;
  std::vector<Answer> answers;
};

TEST_F(ImageEncoderTest, AnswersKeepRequestOrderWhenTheSecondReadbackFinishesFirst) {
  encoder.Start();
  encoder.Commit(frame, 1);
  encoder.Commit(Task());
  encoder.Commit(Task());
  ASSERT_EQ(requests.size(), 2u);
  requests[1]->Finish(0, 0, 255);
  encoder.Update();
  EXPECT_TRUE(answers.empty());  // the first is not done: the second waits behind it
  requests[0]->Finish(255, 0, 0);
  // A single update delivers both answers, because the second was already finished and only waited
  // for its turn.
  encoder.Update();
  ASSERT_EQ(answers.size(), 2u);
  int w = 0, h = 0;
  auto first = Decode(answers[0].bytes, w, h);
  EXPECT_EQ(w, W);
  EXPECT_EQ(h, H);
  EXPECT_EQ(first[0], 255);
  EXPECT_EQ(first[2], 0);
  auto second = Decode(answers[1].bytes, w, h);
  EXPECT_EQ(second[0], 0);
  EXPECT_EQ(second[2], 255);
}

TEST_F(ImageEncoderTest, AFailedReadbackIsAnsweredWithoutBytesAndTheNextStillComes) {
  encoder.Start();
  encoder.Commit(frame, 1);
  encoder.Commit(Task());
  encoder.Commit(Task());
  // Finished and failed at once, with no pixels. The answer has to come all the same, or the
  // caller would wait forever and the queue behind it would be blocked.
  requests[0]->finished = requests[0]->error = true;
  requests[1]->Finish(10, 20, 30);
  encoder.Update();
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_TRUE(answers[0].bytes.empty());
  EXPECT_FALSE(answers[1].bytes.empty());
}

TEST_F(ImageEncoderTest, TasksStillPendingAtStopOrReleaseAreAnsweredWithoutBytes) {
  encoder.Start();
  encoder.Commit(frame, 1);
  encoder.Commit(Task());
  // The answer comes from within Stop: no Update follows, and the read-back never finishes.
  encoder.Stop();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_TRUE(answers[0].bytes.empty());
  EXPECT_EQ(encoder.PendingCount(), 0u);

  encoder.Start();
  encoder.Commit(Task());
  encoder.Release();
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_TRUE(answers[1].bytes.empty());
}

TEST_F(ImageEncoderTest, ARequestBeforeAnyFrameIsAnsweredWithoutBytes) {
  encoder.Start();
  encoder.Commit(Task());
  // With no frame committed there is nothing to read, so no read-back is requested and the task is
  // answered inside Commit itself. The synchronous Encode returns empty bytes in the same
  // situation.
  EXPECT_TRUE(requests.empty());
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_TRUE(answers[0].bytes.empty());
  EXPECT_TRUE(encoder.Encode(W, H, PhotoCaptureFileOutputFormat::PNG).empty());
}

TEST_F(ImageEncoderTest, FormatDecidesPngOrJpegAndOtherSizesAreScaled) {
  encoder.Start();
  encoder.Commit(frame, 1);
  encoder.Commit(Task(PhotoCaptureFileOutputFormat::PNG));
  encoder.Commit(Task(PhotoCaptureFileOutputFormat::JPG));
  encoder.Commit(Task(PhotoCaptureFileOutputFormat::JPG, W / 2, H / 2));
  // Every read-back delivers the full 64 x 36 pixels, also for the half-size task, so the scaling
  // has to happen after the read-back.
  for (auto& r : requests) r->Finish(0, 200, 0);
  encoder.Update();
  ASSERT_EQ(answers.size(), 3u);
  // The first four bytes of the PNG signature; the 0xFF 0xD8 checked below is how a JPEG stream
  // begins.
  const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G'};
  EXPECT_TRUE(std::equal(png.begin(), png.end(), answers[0].bytes.begin()));
  EXPECT_EQ(answers[1].bytes[0], 0xFF);
  EXPECT_EQ(answers[1].bytes[1], 0xD8);
  int w = 0, h = 0;
  auto scaled = Decode(answers[2].bytes, w, h);
  EXPECT_EQ(w, W / 2);
  EXPECT_EQ(h, H / 2);
  // JPEG is lossy, so the green value may drift a little from 200.
  EXPECT_NEAR(scaled[1], 200, 8);
}

TEST_F(ImageEncoderTest, StartingTwiceSubscribesOnce) {
  // Measured relative to the count before, since others may already be subscribed. One Stop must
  // undo two starts, so a doubled subscription would be left over here.
  const size_t before = LMKernalUpdater::OnUpdate.Count();
  encoder.Start();
  encoder.Start();
  EXPECT_EQ(LMKernalUpdater::OnUpdate.Count(), before + 1);
  encoder.Stop();
  EXPECT_EQ(LMKernalUpdater::OnUpdate.Count(), before);
}

TEST_F(ImageEncoderTest, SynchronousEncodeReadsTheCurrentFrame) {
  auto* source = new Vexo::Texture2D(W, H, Vexo::TextureFormat::RGBA32, false);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) source->SetPixel(x, y, y < H / 2 ? Vexo::Color(1, 0, 0, 1) : Vexo::Color(0, 0, 1, 1));
  source->Apply(false);
  Vexo::Graphics::Blit(source, frame);
  // The encoder is never started here: the synchronous path needs only a committed frame, no
  // updates and no pending request.
  encoder.Commit(frame, 1);
  int w = 0, h = 0;
  auto rgba = Decode(encoder.Encode(W, H, PhotoCaptureFileOutputFormat::PNG), w, h);
  ASSERT_EQ(w, W);
  ASSERT_EQ(h, H);
  // Decoded rows come bottom-up, like the texture: row 0 is the red lower half.
  EXPECT_EQ(rgba[0], 255);
  EXPECT_EQ(rgba[2], 0);
  // Byte offset of the first pixel in the top row: 35 * 64 * 4 = 8960.
  const size_t last = (size_t(H - 1) * W) * 4;
  EXPECT_EQ(rgba[last], 0);
  EXPECT_EQ(rgba[last + 2], 255);
  Vexo::Object::DestroyImmediate(source);
}

}  // namespace
}  // namespace LMKernal
