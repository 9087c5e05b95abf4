/*
 * Shows camera images on the object's renderer and measures their delivery by decoding the number
 * drawn across the top of each one. Start creates either m_Rgb or m_Yuv, never both, subscribes
 * the matching handler and plays the view. Each handler puts the new textures on the material,
 * decodes the number and hands the outcome to Shown, which updates the counters and calls Report.
 * The subscription and the starting counts have to be in place before Play, because images may
 * arrive at once.
 */
#include "scenes/RGBCameraExample.h"

#include "base/Delegate.h"
#include "camera/CameraShaders.h"
#include "camera/LMRGBCamTexture.h"
#include "camera/NativeCameraProxy.h"
#include "core/LMDebugger.h"
#include "ExampleScenes.h"
#include "vexo/GameObject.h"
#include "vexo/graphics/Material.h"
#include "vexo/graphics/MeshRenderer.h"
#include "vexo/graphics/Texture2D.h"

namespace Examples {

using namespace LMKernal;

namespace {

// The pattern's strip across the top: 40 cells, a 1010 start marker, 32 bits of the number
// (most significant first) and a 0101 end marker.
constexpr int kCells = 40;
constexpr bool kStart[4] = {true, false, true, false};
constexpr bool kEnd[4] = {false, true, false, true};

// A twelfth of the height, at least 8 rows but no more than half the image, rounded down to an
// even number. A height of 720 gives 60, 1000 gives 83 and then 82, and 64 gives 5, which is
// raised to 8.
int StripHeight(int height) {
  int h = height / 12;
  if (h < 8) h = 8;
  if (h > height / 2) h = height / 2;
  return h & ~1;
}

}  // namespace

bool RGBCameraExample::ReadFrameNumber(const Vexo::Texture2D* texture, uint32_t& number) {
  if (!texture) return false;
  // Rows are stored bottom-up.
  return ReadFrameNumber(texture->GetRawTextureData(), texture->width(), texture->height(),
                         Vexo::BytesPerPixel(texture->format()), false, number);
}

// Samples one pixel in the middle of each cell, on the middle row of the strip. The number is
// written only after both markers have matched, so a failed read leaves the caller's value
// untouched.
bool RGBCameraExample::ReadFrameNumber(std::span<const uint8_t> pixels, int w, int h, int bpp, bool topDown,
                                       uint32_t& number) {
  // At least 40 columns keep a cell one pixel wide or more, and the size check keeps every sample
  // inside the span. The factors are widened before multiplying so that the product does not
  // overflow an int.
  if (w < kCells || h < 16 || (bpp != 1 && bpp != 3) || pixels.size() < size_t(w) * size_t(h) * size_t(bpp))
    return false;
  // The strip runs across the top of an upright image.
  const int row = topDown ? StripHeight(h) / 2 : h - 1 - StripHeight(h) / 2;
  // A width of 1280 gives cells of 32 pixels, sampled at x = 16 for the first and x = 1264 for the
  // last. Columns left over when the width is no multiple of 40 lie at the right and are not
  // sampled.
  const int cellw = w / kCells;
  uint32_t value = 0;
  for (int cell = 0; cell < kCells; ++cell) {
    // With a height of 720 the sampled row is 30 for top-down data and 689 for bottom-up data.
    const uint8_t* p = pixels.data() + (size_t(row) * w + size_t(cell * cellw + cellw / 2)) * bpp;
    const int lum = bpp == 3 ? (p[0] + p[1] + p[2]) / 3 : p[0];
    const bool bit = lum > 127;
    if (cell < 4) {
      if (bit != kStart[cell]) return false;
    } else if (cell >= 36) {
      if (bit != kEnd[cell - 36]) return false;
    } else {
      // Cells 4 to 35 fill exactly 32 bits, the first of them ending up as the highest; final
      // cells 1, 0, 1 after zeros give 5.
      value = (value << 1) | (bit ? 1u : 0u);
    }
  }
  number = value;
  return true;
}

bool RGBCameraExample::ParseFormat(const std::string& text, CameraImageFormat& format) {
  // Written before the comparison, so an unknown name still leaves a usable format. The match is
  // exact, including case.
  format = CameraImageFormat::RGB_888;
  if (text == "RGB_888") return true;
  if (text == "YUV_420_888") {
    format = CameraImageFormat::YUV_420_888;
    return true;
  }
  return false;
}

void RGBCameraExample::Start() {
  const std::string name = SceneParam("format", "RGB_888");
  if (!ParseFormat(name, m_Format))
    LMDebugger::Error("[RGBCameraExample] Unknown format \"{0}\" (expected RGB_888 or YUV_420_888); showing RGB_888",
                      name);
  auto* renderer = gameObject()->GetComponent<Vexo::MeshRenderer>();
  Vexo::Material* material = renderer ? renderer->material() : nullptr;
  if (m_Format == CameraImageFormat::YUV_420_888) {
    m_Yuv = std::make_unique<LMRGBCamTextureYUV>();
    m_Yuv->OnUpdate += Delegate<const LMRGBCamTextureYUV::YUVTextureFrame&>(this, &RGBCameraExample::OnYuvFrame);
    if (renderer) {
      // The renderer is about to get the YUV material, so the one it replaces is destroyed here.
      if (material) Vexo::Object::Destroy(material);
      material = CameraShaders::NewYUVMaterial();
      material->SetCullBackFaces(false);
      renderer->SetMaterial(material);
    }
  } else {
    m_Rgb = std::make_unique<LMRGBCamTexture>();
    m_Rgb->OnUpdate += Delegate<const CameraTextureFrame&>(this, &RGBCameraExample::OnRgbFrame);
  }
  // The counts of the shared proxy before this scene, read before the camera plays: its capture
  // thread may deliver the first image at once, and that one is this scene's.
  CameraModelView* view = m_Rgb ? static_cast<CameraModelView*>(m_Rgb.get()) : m_Yuv.get();
  // Counted before the start: on the real clock the first image may arrive while Play returns.
  if (view->NativeCameraProxy()) {
    m_ReceivedAtStart = view->NativeCameraProxy()->ReceivedFrameCount();
    m_LateAtStart = view->NativeCameraProxy()->LateFrameCount();
  }
  view->Play();
  // Fills in every field of the report even if no image ever arrives.
  Report();
}

void RGBCameraExample::OnDestroy() {
  // Must come before the resets: Report reaches the proxy through the view, and without one the
  // received and late counts would be written as 0.
  Report();
  m_Rgb.reset();
  m_Yuv.reset();
}

void RGBCameraExample::OnRgbFrame(const CameraTextureFrame& frame) {
  if (auto* renderer = gameObject()->GetComponent<Vexo::MeshRenderer>())
    if (Vexo::Material* m = renderer->material()) m->SetMainTexture(frame.texture.Get());
  // The number from the camera's own bytes: reading the texture's would copy them first.
  const Vexo::Texture2D* texture = frame.texture.Get();
  uint32_t number = 0;
  // The view's raw bytes run top-down at 3 bytes a pixel, unlike texture data; only the size is
  // taken from the texture.
  const bool read = texture && ReadFrameNumber(m_Rgb->RawData(), texture->width(), texture->height(), 3, true, number);
  Shown(texture, read ? &number : nullptr);
}

void RGBCameraExample::OnYuvFrame(const LMRGBCamTextureYUV::YUVTextureFrame& frame) {
  if (auto* renderer = gameObject()->GetComponent<Vexo::MeshRenderer>()) {
    if (Vexo::Material* m = renderer->material()) {
      m->SetMainTexture(frame.textureY.Get());
      m->SetTexture("_UTex", frame.textureU.Get());
      m->SetTexture("_VTex", frame.textureV.Get());
    }
  }
  uint32_t number = 0;
  // The Y plane holds the brightness, which is all the black and white pattern needs.
  const bool read = ReadFrameNumber(frame.textureY.Get(), number);
  Shown(frame.textureY.Get(), read ? &number : nullptr);
}

void RGBCameraExample::Shown(const Vexo::Texture2D* texture, const uint32_t* read) {
  ++m_Shown;
  if (texture) {
    m_Width = texture->width();
    m_Height = texture->height();
  }
  if (!read) {
    ++m_Unreadable;
  } else {
    const uint32_t number = *read;
    if (m_First < 0) m_First = number;
    // Going from 10 to 13 adds 2, for 11 and 12. A repeated or lower number adds nothing but still
    // becomes m_Last. An unreadable image leaves m_Last alone, so its number counts as a gap once
    // a later one is read.
    if (m_Last >= 0 && int64_t(number) > m_Last + 1) m_Dropped += int64_t(number) - m_Last - 1;
    m_Last = number;
  }
  Report();
}

void RGBCameraExample::Report() {
  CameraModelView* view = m_Rgb ? static_cast<CameraModelView*>(m_Rgb.get()) : m_Yuv.get();
  const NativeCameraProxy* proxy = view ? view->NativeCameraProxy().get() : nullptr;
  auto& values = SceneReport().values;
  values["format"] = LMKernal::ToString(m_Format);
  values["width"] = m_Width;
  values["height"] = m_Height;
  // The proxy is shared and its counts run on across scenes, so the starting value is subtracted:
  // 100 at the start and 160 now gives 60.
  values["frames_received"] = proxy ? proxy->ReceivedFrameCount() - m_ReceivedAtStart : 0;
  values["frames_shown"] = m_Shown;
  // Null until a number has been read, since 0 is itself a valid frame number; -1 marks that state
  // internally.
  values["first_frame_number"] = m_First >= 0 ? nlohmann::ordered_json(m_First) : nlohmann::ordered_json(nullptr);
  values["last_frame_number"] = m_Last >= 0 ? nlohmann::ordered_json(m_Last) : nlohmann::ordered_json(nullptr);
  values["dropped"] = m_Dropped;
  values["frames_late"] = proxy ? proxy->LateFrameCount() - m_LateAtStart : 0;
  values["frames_unreadable"] = m_Unreadable;
}

}  // namespace Examples
