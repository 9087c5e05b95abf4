// Textures: pixel access, raw loads, read-back into a place, blits, and PNG/JPEG round trips.
#include <GLES3/gl3.h>
#include <png.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>

#include "GraphicsTestSupport.h"
#include "vexo/Debug.h"
#include "vexo/QualitySettings.h"
#include "vexo/graphics/GraphicsDevice.h"
#include "vexo/graphics/ImageCodec.h"

namespace Vexo::Testing {
namespace {

using VexoGraphicsTexture = GraphicsTest;

TEST_F(VexoGraphicsTexture, SetPixelAndGetPixelRoundTripInEveryFormat) {
  struct Case {
    TextureFormat format;
    Color written, read;
  };
  const Case cases[] = {
      {TextureFormat::RGBA32, Color(1, 0.5f, 0, 0.25f), Color(1, 128 / 255.f, 0, 64 / 255.f)},
      {TextureFormat::ARGB32, Color(1, 0.5f, 0, 0.25f), Color(1, 128 / 255.f, 0, 64 / 255.f)},
      {TextureFormat::RGB24, Color(1, 0.5f, 0, 0.25f), Color(1, 128 / 255.f, 0, 1)},
      {TextureFormat::Alpha8, Color(1, 0.5f, 0, 0.25f), Color(1, 1, 1, 64 / 255.f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToString(c.format));
    auto* tex = new Texture2D(4, 4, c.format, false);
    EXPECT_EQ(tex->GetRawTextureData().size(), size_t(16 * BytesPerPixel(c.format)));
    tex->SetPixel(2, 1, c.written);
    Color got = tex->GetPixel(2, 1);
    EXPECT_NEAR(got.r, c.read.r, 1e-6);
    EXPECT_NEAR(got.g, c.read.g, 1e-6);
    EXPECT_NEAR(got.b, c.read.b, 1e-6);
    EXPECT_NEAR(got.a, c.read.a, 1e-6);
    Object::DestroyImmediate(tex);
  }
}

TEST_F(VexoGraphicsTexture, ArgbBytesAreAlphaFirstAndSampleAsRgba) {
  auto* tex = new Texture2D(1, 1, TextureFormat::ARGB32, false);
  const uint8_t argb[4] = {255, 10, 20, 30};
  ASSERT_TRUE(tex->LoadRawTextureData(argb, 4));
  tex->Apply();
  RenderTexture* rt = MakeTarget(4, 4);
  Graphics::Blit(tex, rt);
  EXPECT_TRUE(Near(Pixel(rt, 1, 1), Color32(10, 20, 30, 255), 1));
}

// Holds the render thread (in stream order) until released, so uploads posted meanwhile wait.
class RenderThreadHold {
 public:
  RenderThreadHold() {
    GraphicsDevice::Get()->Post("test.hold", [released = m_Released] {
      while (!released->load()) std::this_thread::yield();
    });
  }
  ~RenderThreadHold() { *m_Released = true; }

 private:
  // Shared with the command, which may read it after this object is gone.
  std::shared_ptr<std::atomic<bool>> m_Released = std::make_shared<std::atomic<bool>>(false);
};

// Apply hands the pixel copy itself to the upload: an edit made while that upload still waits
// goes into another buffer, so the GPU gets the pixels as they were at Apply.
TEST_F(VexoGraphicsTexture, AnEditWhileTheUploadWaitsLeavesTheAppliedPixelsToTheUpload) {
  auto* tex = new Texture2D(8, 8, TextureFormat::RGBA32, false);
  RenderTexture* before = MakeTarget(8, 8);
  RenderTexture* after = MakeTarget(8, 8);
  Graphics::WaitForRenderThread();
  {
    RenderThreadHold hold;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) tex->SetPixel(x, y, Color::red());
    tex->Apply(false);
    tex->SetPixel(3, 3, Color::blue());  // a partial edit: the rest stays red
    Graphics::Blit(tex, before);
    tex->Apply(false);
    Graphics::Blit(tex, after);
  }
  EXPECT_TRUE(Near(Pixel(before, 3, 3), Color32(255, 0, 0, 255), 1));
  EXPECT_TRUE(Near(Pixel(after, 3, 3), Color32(0, 0, 255, 255), 1));
  EXPECT_TRUE(Near(Pixel(after, 4, 3), Color32(255, 0, 0, 255), 1));
  EXPECT_TRUE(Near(Color32(tex->GetPixel(3, 3)), Color32(0, 0, 255, 255), 0));
  EXPECT_TRUE(Near(Color32(tex->GetPixel(4, 3)), Color32(255, 0, 0, 255), 0));
  Object::DestroyImmediate(tex);
}

// A top-down image loaded and uploaded band by band reaches the GPU upright, the next image too
// while the first one's bands still wait (it goes into the other buffer).
TEST_F(VexoGraphicsTexture, TopDownImagesUploadedBandByBandArriveUprightEachWhole) {
  constexpr int W = 16, H = 300;  // tall enough for bands
  auto image = [](int seed) {
    std::vector<uint8_t> rgb(size_t(W) * H * 3);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        uint8_t* p = &rgb[(size_t(y) * W + x) * 3];
        p[0] = uint8_t(y), p[1] = uint8_t(y >> 8 | seed), p[2] = uint8_t(x * 8 + seed);
      }
    return rgb;
  };
  const std::vector<uint8_t> first = image(16), second = image(64);
  auto* tex = new Texture2D(W, H, TextureFormat::RGB24, false);
  RenderTexture* a = MakeTarget(W, H);
  RenderTexture* b = MakeTarget(W, H);
  Graphics::WaitForRenderThread();
  {
    RenderThreadHold hold;
    ASSERT_TRUE(tex->LoadRawTextureDataTopDownAndApply(first.data(), first.size()));
    Graphics::Blit(tex, a);
    ASSERT_TRUE(tex->LoadRawTextureDataTopDownAndApply(second.data(), second.size()));
    Graphics::Blit(tex, b);
  }
  const std::pair<RenderTexture*, const std::vector<uint8_t>*> cases[] = {{a, &first}, {b, &second}};
  for (const auto& [target, rgb] : cases) {
    const std::vector<uint8_t> got = AllPixels(target);  // bottom-up rows
    for (int row = 0; row < H; ++row)
      for (int x = 0; x < W; ++x) {
        const uint8_t* want = &(*rgb)[(size_t(H - 1 - row) * W + x) * 3];
        const uint8_t* have = &got[(size_t(row) * W + x) * 4];
        ASSERT_TRUE(Near(Color32(have[0], have[1], have[2], have[3]), Color32(want[0], want[1], want[2], 255), 1))
            << (target == a ? "first" : "second") << " image, row " << row << " from the bottom, x " << x;
      }
  }
  // The processor-side copy holds the second image, bottom-up.
  const auto raw = tex->GetRawTextureData();
  ASSERT_EQ(raw.size(), second.size());
  for (int row = 0; row < H; ++row)
    ASSERT_EQ(0, std::memcmp(&raw[size_t(row) * W * 3], &second[size_t(H - 1 - row) * W * 3], size_t(W) * 3)) << row;
  Object::DestroyImmediate(tex);
}

// Top-down images uploaded straight from the caller's arrays: the GPU gets each upright (wide
// enough for several bands, the last one short) though the caller let its array go at once; the
// processor-side copy is made from the last one when read; a wrong size changes nothing.
TEST_F(VexoGraphicsTexture, TopDownImagesUploadedFromSharedArraysArriveUprightAndFillThePixelCopyWhenRead) {
  constexpr int W = 2001, H = 70;
  auto image = [](int seed) {
    auto rgb = std::make_shared<std::vector<uint8_t>>(size_t(W) * H * 3);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        uint8_t* p = &(*rgb)[(size_t(y) * W + x) * 3];
        p[0] = uint8_t(y * 3), p[1] = uint8_t(x), p[2] = uint8_t(x >> 8 | seed);
      }
    return rgb;
  };
  const std::vector<uint8_t> first = *image(16), second = *image(64);
  auto* tex = new Texture2D(W, H, TextureFormat::RGB24, false);
  RenderTexture* a = MakeTarget(W, H);
  RenderTexture* b = MakeTarget(W, H);
  Graphics::WaitForRenderThread();
  {
    RenderThreadHold hold;  // the uploads run after the caller's arrays are gone
    ASSERT_TRUE(tex->ApplyTopDown(image(16)));
    Graphics::Blit(tex, a);
    ASSERT_TRUE(tex->ApplyTopDown(image(64)));
    Graphics::Blit(tex, b);
  }
  const std::pair<RenderTexture*, const std::vector<uint8_t>*> cases[] = {{a, &first}, {b, &second}};
  for (const auto& [target, rgb] : cases) {
    const std::vector<uint8_t> got = AllPixels(target);  // bottom-up rows
    for (int row = 0; row < H; ++row)
      for (int x = 0; x < W; x += 7) {
        const uint8_t* want = &(*rgb)[(size_t(H - 1 - row) * W + x) * 3];
        const uint8_t* have = &got[(size_t(row) * W + x) * 4];
        ASSERT_TRUE(Near(Color32(have[0], have[1], have[2], have[3]), Color32(want[0], want[1], want[2], 255), 1))
            << (target == a ? "first" : "second") << " image, row " << row << " from the bottom, x " << x;
      }
  }
  auto expectPixelCopy = [&](const std::vector<uint8_t>& rgb) {
    const auto raw = tex->GetRawTextureData();
    ASSERT_EQ(raw.size(), rgb.size());
    for (int row = 0; row < H; ++row)
      ASSERT_EQ(0, std::memcmp(&raw[size_t(row) * W * 3], &rgb[size_t(H - 1 - row) * W * 3], size_t(W) * 3)) << row;
  };
  expectPixelCopy(second);
  EXPECT_FALSE(tex->ApplyTopDown(std::make_shared<std::vector<uint8_t>>(size_t(W) * H * 3 - 3)));
  EXPECT_FALSE(tex->ApplyTopDown(nullptr));
  expectPixelCopy(second);
  Object::DestroyImmediate(a);
  Object::DestroyImmediate(b);
  Object::DestroyImmediate(tex);
}

// A texture uploaded whole again and again alternates between two GL textures so an upload never
// waits for the draws of the frame before: each draw still sees the image uploaded before it,
// with the texture's channel mapping and sampling, and a name handed to native code stays valid.
TEST_F(VexoGraphicsTexture, ImagesUploadedOverAndOverEachReachTheDrawsPostedAfterThem) {
  constexpr int W = 4, H = 4;
  auto* tex = new Texture2D(W, H, TextureFormat::Alpha8, false);
  tex->SetFilterMode(FilterMode::Point);
  const uint8_t values[] = {40, 120, 200, 80, 160};
  std::vector<RenderTexture*> targets;
  auto upload = [&](uint8_t v) {
    const std::vector<uint8_t> plane(size_t(W) * H, v);
    ASSERT_TRUE(tex->LoadRawTextureData(plane.data(), plane.size()));
    tex->Apply(false);
    targets.push_back(MakeTarget(W, H));
    Graphics::Blit(tex, targets.back());
  };
  {
    RenderThreadHold hold;  // every upload and draw waits in the stream together
    for (int i = 0; i < 3; ++i) upload(values[i]);
  }
  void* name = tex->GetNativeTexturePtr();
  ASSERT_NE(name, nullptr);
  {
    RenderThreadHold hold;
    for (int i = 3; i < 5; ++i) upload(values[i]);
  }
  EXPECT_EQ(tex->GetNativeTexturePtr(), name);
  for (size_t i = 0; i < targets.size(); ++i) {
    // Alpha8 samples as (1, 1, 1, value).
    EXPECT_TRUE(Near(Pixel(targets[i], 1, 2), Color32(255, 255, 255, values[i]), 1)) << "upload " << i;
    Object::DestroyImmediate(targets[i]);
  }
  // The name handed out is the one the last image went into.
  GLuint read = 0;
  GLint alpha = -1;
  GraphicsDevice::Get()->PostAndWait("test.read", [&] {
    read = GLuint(reinterpret_cast<uintptr_t>(name));
    glBindTexture(GL_TEXTURE_2D, read);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, &alpha);
    glBindTexture(GL_TEXTURE_2D, 0);
  });
  EXPECT_EQ(alpha, GL_RED);
  Object::DestroyImmediate(tex);
}

TEST_F(VexoGraphicsTexture, GetPixelBilinearBlendsNeighboursAndHonoursWrapMode) {
  auto* tex = new Texture2D(2, 1, TextureFormat::RGBA32, false);
  tex->SetPixel(0, 0, Color(0, 0, 0, 1));
  tex->SetPixel(1, 0, Color(1, 1, 1, 1));
  tex->SetWrapMode(TextureWrapMode::Clamp);
  EXPECT_NEAR(tex->GetPixelBilinear(0.25f, 0.5f).r, 0.0f, 1e-6);  // texel centre
  EXPECT_NEAR(tex->GetPixelBilinear(0.5f, 0.5f).r, 0.5f, 1e-6);
  EXPECT_NEAR(tex->GetPixelBilinear(1.0f, 0.5f).r, 1.0f, 1e-6);  // clamped at the edge
  tex->SetWrapMode(TextureWrapMode::Repeat);
  EXPECT_NEAR(tex->GetPixelBilinear(1.0f, 0.5f).r, 0.5f, 1e-6);  // wraps onto texel 0
  EXPECT_NEAR(tex->GetPixel(2, 0).r, 0.0f, 1e-6);
  Object::DestroyImmediate(tex);
}

TEST_F(VexoGraphicsTexture, LoadRawTextureDataWithWrongSizeErrorsAndLeavesTextureUnchanged) {
  auto* tex = new Texture2D(4, 4, TextureFormat::RGBA32, true);
  std::vector<uint8_t> good(64, 7);
  ASSERT_TRUE(tex->LoadRawTextureData(good.data(), good.size()));
  for (size_t bad : {size_t(0), size_t(63), size_t(65), size_t(48)}) {
    LogCapture log;
    std::vector<uint8_t> data(bad, 200);
    EXPECT_FALSE(tex->LoadRawTextureData(data.data(), data.size())) << bad;
    EXPECT_TRUE(log.Contains(LogType::Error, "LoadRawTextureData")) << bad;
    auto raw = tex->GetRawTextureData();
    EXPECT_TRUE(std::all_of(raw.begin(), raw.end(), [](uint8_t b) { return b == 7; })) << bad;
  }
  // The whole mip chain (4x4 + 2x2 + 1x1) is accepted too.
  std::vector<uint8_t> chain((16 + 4 + 1) * 4, 9);
  EXPECT_TRUE(tex->LoadRawTextureData(chain.data(), chain.size()));
  EXPECT_EQ(tex->GetRawTextureData()[0], 9);
  Object::DestroyImmediate(tex);
}

TEST_F(VexoGraphicsTexture, ReadPixelsPlacesTheRectAtTheDestination) {
  RenderTexture* rt = MakeTarget(16, 16);
  Camera* cam = MakeCamera(rt);
  cam->SetBackgroundColor(Color::green());
  Player::Step();
  auto* tex = new Texture2D(8, 8, TextureFormat::RGB24, false);
  RenderTexture::SetActive(rt);
  tex->ReadPixels(Rect(4, 4, 2, 3), 5, 1);
  RenderTexture::SetActive(nullptr);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      bool inside = x >= 5 && x < 7 && y >= 1 && y < 4;
      EXPECT_TRUE(Near(Color32(tex->GetPixel(x, y)), inside ? kGreen : Color32(0, 0, 0, 255))) << x << "," << y;
    }
  // Out of bounds: error, and only the part that fits is written.
  LogCapture log;
  tex->ReadPixels(Rect(0, 0, 16, 16), 0, 0);
  EXPECT_TRUE(log.Contains(LogType::Error, "out of bounds"));
  Object::DestroyImmediate(tex);
}

TEST_F(VexoGraphicsTexture, ReinitializeResizesAndApplyUploads) {
  auto* tex = new Texture2D(2, 2, TextureFormat::RGBA32, false);
  ASSERT_TRUE(tex->Reinitialize(3, 5));
  EXPECT_EQ(tex->width(), 3);
  EXPECT_EQ(tex->height(), 5);
  EXPECT_EQ(tex->GetRawTextureData().size(), 3u * 5u * 4u);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 3; ++x) tex->SetPixel(x, y, Color::blue());
  tex->Apply();
  EXPECT_NE(tex->GetNativeTexturePtr(), nullptr);
  RenderTexture* rt = MakeTarget(8, 8);
  Graphics::Blit(tex, rt);
  EXPECT_TRUE(Near(Pixel(rt, 4, 4), kBlue));
  EXPECT_FALSE(tex->Reinitialize(0, 4));
  EXPECT_EQ(tex->width(), 3);
  Object::DestroyImmediate(tex);
}

TEST_F(VexoGraphicsTexture, BlitThroughAMaterialUsesItsShader) {
  auto* tex = new Texture2D(2, 2, TextureFormat::RGBA32, false);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) tex->SetPixel(x, y, Color::white());
  tex->Apply();
  auto* tint = new Material(Shader::Find(Shader::kUnlitTexture));
  tint->SetColor(Color(1, 0, 0, 1));
  RenderTexture* rt = MakeTarget(8, 8);
  Graphics::Blit(tex, rt, tint);
  EXPECT_TRUE(Near(Pixel(rt, 4, 4), kRed));
}

TEST_F(VexoGraphicsTexture, PngAndJpegRoundTripThroughLoadImage) {
  auto* src = new Texture2D(16, 8, TextureFormat::RGBA32, false);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) src->SetPixel(x, y, Color(x / 15.0f, y / 7.0f, 0.5f, x < 8 ? 1.0f : 0.5f));
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int tolerance;
    bool keepsAlpha;
  };
  const Case cases[] = {{"PNG", src->EncodeToPNG(), 0, true}, {"JPEG", src->EncodeToJPG(95), 24, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.bytes.empty());
    auto* dst = new Texture2D(2, 2, TextureFormat::RGBA32, false);
    ASSERT_TRUE(dst->LoadImage(c.bytes));
    ASSERT_EQ(dst->width(), 16);
    ASSERT_EQ(dst->height(), 8);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 16; ++x) {
        Color32 want = src->GetPixel(x, y);
        if (!c.keepsAlpha) want.a = 255;
        ASSERT_TRUE(Near(Color32(dst->GetPixel(x, y)), want, c.tolerance)) << x << "," << y;
      }
    Object::DestroyImmediate(dst);
  }
  // Files are top row first: the first row decoded by libpng itself is the texture's top row.
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&image, cases[0].bytes.data(), cases[0].bytes.size()));
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> rows(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rows.data(), 0, nullptr));
  EXPECT_EQ(rows[1], Color32(src->GetPixel(0, 7)).g);
  EXPECT_EQ(rows[1], 255);
  Object::DestroyImmediate(src);
}

// The encoder writes PNG itself (bands deflated side by side): libpng reads every layout back to
// the same pixels, whatever the height's split into bands, with the alpha dropped when asked.
TEST(VexoImageCodec, PngOfEveryLayoutDecodesWithLibpngToTheSamePixels) {
  struct Size {
    int w, h;
  };
  for (const Size size : {Size{1280, 720}, Size{37, 301}, Size{5, 1}}) {
    for (const int channels : {1, 3, 4}) {
      for (const bool dropAlpha : {false, true}) {
        if (dropAlpha && channels != 4) continue;
        SCOPED_TRACE(::testing::Message()
                     << size.w << "x" << size.h << " channels " << channels << (dropAlpha ? " alpha dropped" : ""));
        std::vector<uint8_t> pixels(size_t(size.w) * size.h * channels);
        uint32_t seed = 7;
        for (size_t i = 0; i < pixels.size(); ++i) {
          seed = seed * 1664525u + 1013904223u;
          pixels[i] = uint8_t((i / 640 % 3) * 90 + (seed >> 28));  // bars with noise
        }
        std::vector<uint8_t> png, rgba;
        std::string error;
        ASSERT_TRUE(ImageCodec::EncodePNG(pixels.data(), size.w, size.h, channels, png, error, dropAlpha)) << error;
        png_image image;
        std::memset(&image, 0, sizeof(image));
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size())) << image.message;
        const int stored = channels == 4 && dropAlpha ? 3 : channels;
        EXPECT_EQ(PNG_IMAGE_SAMPLE_CHANNELS(image.format), unsigned(stored));
        png_image_free(&image);
        int w = 0, h = 0;
        bool opaque = false;
        ASSERT_TRUE(ImageCodec::Decode(png, rgba, w, h, opaque, error)) << error;
        ASSERT_EQ(w, size.w);
        ASSERT_EQ(h, size.h);
        EXPECT_EQ(opaque, stored != 4);
        for (size_t p = 0; p < size_t(w) * h; ++p) {
          const uint8_t* in = &pixels[p * channels];
          const uint8_t want[4] = {in[0], channels == 1 ? in[0] : in[1], channels == 1 ? in[0] : in[2],
                                   stored == 4 ? in[3] : uint8_t(255)};
          ASSERT_EQ(0, std::memcmp(&rgba[p * 4], want, 4)) << "pixel " << p % size_t(w) << "," << p / size_t(w);
        }
      }
    }
  }
}

// A small file may not ask for a huge image: above the decoded-size cap it is refused before any
// pixel is decoded, even with both sides under the per-side limit.
TEST(VexoImageCodec, ImagesAboveTheDecodedSizeCapAreRefused) {
  const int w = 4097, h = 4096;  // one column over 4096 x 4096
  ASSERT_GT(int64_t(w) * h, ImageCodec::kMaxDecodedPixels);
  std::vector<uint8_t> grey(size_t(w) * h, 0), png, rgba;
  std::string error;
  ASSERT_TRUE(ImageCodec::EncodePNG(grey.data(), w, h, 1, png, error)) << error;
  EXPECT_LT(png.size(), 200000u);  // a small file
  int dw = 0, dh = 0;
  bool opaque = false;
  EXPECT_FALSE(ImageCodec::Decode(png, rgba, dw, dh, opaque, error));
  EXPECT_EQ(error, "PNG size out of range");
  EXPECT_TRUE(rgba.empty());
}

TEST_F(VexoGraphicsTexture, LoadImageOfBadDataErrorsAndKeepsTheTexture) {
  auto* tex = new Texture2D(3, 3, TextureFormat::RGBA32, false);
  tex->SetPixel(1, 1, Color::red());
  auto png = tex->EncodeToPNG();
  const std::vector<std::vector<uint8_t>> bad = {
      {},
      {1, 2, 3, 4, 5},
      std::vector<uint8_t>(png.begin(), png.begin() + long(png.size() / 2)),  // truncated PNG
      {0xFF, 0xD8, 0xFF, 0x00, 0x00},                                         // JPEG header only
  };
  for (size_t i = 0; i < bad.size(); ++i) {
    LogCapture log;
    EXPECT_FALSE(tex->LoadImage(bad[i])) << i;
    EXPECT_TRUE(log.Contains(LogType::Error, "LoadImage")) << i;
    EXPECT_EQ(tex->width(), 3);
    EXPECT_TRUE(Near(Color32(tex->GetPixel(1, 1)), kRed));
  }
  Object::DestroyImmediate(tex);
}

TEST_F(VexoGraphicsTexture, RenderTextureLifecycleAndSettings) {
  auto* rt = new RenderTexture(32, 16, 24, RenderTextureFormat::Default);
  EXPECT_FALSE(rt->IsCreated());
  EXPECT_EQ(rt->GetNativeTexturePtr() != nullptr, true);  // asking for the handle creates it
  EXPECT_TRUE(rt->IsCreated());
  LogCapture log;
  rt->SetWidth(64);  // fixed while created
  EXPECT_EQ(rt->width(), 32);
  EXPECT_TRUE(log.Contains(LogType::Error, "cannot change width"));
  rt->Release();
  EXPECT_FALSE(rt->IsCreated());
  rt->SetWidth(64);
  EXPECT_TRUE(rt->Create());
  EXPECT_EQ(rt->width(), 64);
  auto* bad = new RenderTexture(0, 16, 24);
  EXPECT_FALSE(bad->Create());
}

TEST_F(VexoGraphicsTexture, SrgbFollowsTheColourSpaceUnlessAsked) {
  struct Case {
    ColorSpace space;
    RenderTextureReadWrite rw;
    bool srgb;
  };
  for (const Case& c : {Case{ColorSpace::Gamma, RenderTextureReadWrite::Default, false},
                        Case{ColorSpace::Linear, RenderTextureReadWrite::Default, true},
                        Case{ColorSpace::Linear, RenderTextureReadWrite::Linear, false},
                        Case{ColorSpace::Gamma, RenderTextureReadWrite::sRGB, true}}) {
    QualitySettings::SetActiveColorSpace(c.space);
    auto* rt = new RenderTexture(8, 8, 0, RenderTextureFormat::ARGB32, c.rw);
    EXPECT_EQ(rt->sRGB(), c.srgb) << ToString(c.space) << " " << int(c.rw);
    Object::DestroyImmediate(rt);
  }
  QualitySettings::SetActiveColorSpace(ColorSpace::Gamma);
}

TEST_F(VexoGraphicsTexture, LinearColourSpaceStoresSrgbEncodedColour) {
  QualitySettings::SetActiveColorSpace(ColorSpace::Linear);
  auto* rt = new RenderTexture(8, 8, 24, RenderTextureFormat::ARGB32, RenderTextureReadWrite::Default);
  Camera* cam = MakeCamera(rt);
  cam->SetBackgroundColor(Color(0.5f, 0.5f, 0.5f, 1));
  Player::Step();
  // A gamma-space 0.5 goes in as linear 0.214 and comes back sRGB-encoded as 0.5 again.
  EXPECT_TRUE(Near(Pixel(rt, 4, 4), Color32(128, 128, 128, 255), 2));
  QualitySettings::SetActiveColorSpace(ColorSpace::Gamma);
}

}  // namespace
}  // namespace Vexo::Testing
