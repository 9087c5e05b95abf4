#include "record/ImageEncoder.h"

#include <cstring>
#include <string>

#include "core/LMDebugger.h"
#include "core/LMKernalUpdater.h"
#include "vexo/Rect.h"
#include "vexo/graphics/AsyncGPUReadback.h"
#include "vexo/graphics/ImageCodec.h"

namespace LMKernal {
namespace {

class EngineReadback : public ImageEncoder::PendingReadback {
 public:
  explicit EngineReadback(Vexo::AsyncGPUReadbackRequest request) : m_Request(std::move(request)) {}
  bool done() const override { return m_Request.done(); }
  bool hasError() const override { return m_Request.hasError(); }
  std::span<const uint8_t> data() const override { return m_Request.GetData(); }

 private:
  Vexo::AsyncGPUReadbackRequest m_Request;
};

ImageEncoder::ReadbackSource& Source() {
  static ImageEncoder::ReadbackSource source;
  return source;
}

std::shared_ptr<ImageEncoder::PendingReadback> RequestReadback(Vexo::Texture* texture) {
  if (Source()) return Source()(texture);
  return std::make_shared<EngineReadback>(Vexo::AsyncGPUReadback::Request(texture, 0));
}

}  // namespace

void ImageEncoder::SetReadbackSource(ReadbackSource source) { Source() = std::move(source); }

ImageEncoder::~ImageEncoder() {
  if (m_IsStarted) Stop();
}

void ImageEncoder::Config(const CameraParameters& param) {
  m_CameraParameters = param;
  m_Requests.clear();
  m_Tasks.clear();
}

void ImageEncoder::Commit(Vexo::RenderTexture* rt, uint64_t /*timestamp*/) { m_CurrentFrame = rt; }

bool ImageEncoder::Start() {
  // The handler is the same delegate each time (keyed on this encoder), so removing it first
  // keeps the encoder subscribed once however often it is started.
  LMKernalUpdater::OnUpdate.Remove(Delegate<>(this, &ImageEncoder::Update));
  LMKernalUpdater::OnUpdate.Add(Delegate<>(this, &ImageEncoder::Update));
  m_IsStarted = true;
  return true;
}

bool ImageEncoder::Stop() {
  LMKernalUpdater::OnUpdate.Remove(Delegate<>(this, &ImageEncoder::Update));
  m_IsStarted = false;
  AnswerPendingWithoutData();
  return true;
}

void ImageEncoder::Release() {
  if (m_IsStarted) Stop();
  AnswerPendingWithoutData();
  if (Vexo::Texture2D* tex = m_EncodeTempTex.Get()) Vexo::Object::Destroy(tex);
  m_EncodeTempTex.Reset();
  m_CurrentFrame.Reset();
}

void ImageEncoder::AnswerPendingWithoutData() {
  // Answers may start new requests; take the queue first so each old task is answered once.
  std::deque<CaptureTask> tasks;
  tasks.swap(m_Tasks);
  m_Requests.clear();
  for (const CaptureTask& task : tasks) CommitResult(nullptr, task);
}

void ImageEncoder::Commit(CaptureTask task) {
  Vexo::RenderTexture* frame = m_CurrentFrame.Get();
  if (!frame) {
    // Answered at once without bytes, so the caller always hears back.
    LMDebugger::Warning("[ImageEncoder] Lost frame data.");
    CommitResult(nullptr, task);
    return;
  }
  m_Requests.push_back(RequestReadback(frame));
  m_Tasks.push_back(std::move(task));
}

void ImageEncoder::Update() {
  while (!m_Requests.empty()) {
    std::shared_ptr<PendingReadback> request = m_Requests.front();
    if (request->done() && request->hasError()) {
      LMDebugger::Info("GPU readback error detected");
      CaptureTask task = std::move(m_Tasks.front());
      m_Requests.pop_front();
      m_Tasks.pop_front();
      CommitResult(nullptr, task);
      continue;
    }
    if (!request->done()) return;
    CaptureTask task = std::move(m_Tasks.front());
    m_Requests.pop_front();
    m_Tasks.pop_front();
    if (!task.OnReceive) continue;
    const int w = m_CameraParameters.BlendTextureWidth(), h = m_CameraParameters.cameraResolutionHeight;
    std::span<const uint8_t> rgba = request->data();
    if (rgba.size() != size_t(w) * h * 4) {
      LMDebugger::Error("[ImageEncoder] read-back of {0} bytes does not fit {1} x {2}", rgba.size(), w, h);
      CommitResult(nullptr, task);
      continue;
    }
    if (task.Width == w && task.Height == h) {
      // The read-back pixels are encoded as they are: no copy through a texture.
      task.OnReceive(task, EncodePixels(rgba.data(), w, h, 4, task.CaptureFormat));
      continue;
    }
    Vexo::Texture2D* temp = m_EncodeTempTex.Get();
    if (temp && (temp->width() != w || temp->height() != h)) {
      // A later session of another size or blend mode.
      Vexo::Object::DestroyImmediate(temp);
      temp = nullptr;
    }
    if (!temp) {
      temp = new Vexo::Texture2D(w, h, Vexo::TextureFormat::RGB24, false);
      m_EncodeTempTex = temp;
    }
    m_RgbBuffer.resize(size_t(w) * h * 3);
    const uint8_t* s = rgba.data();
    uint8_t* d = m_RgbBuffer.data();
    for (size_t i = 0, n = size_t(w) * h; i < n; ++i, s += 4, d += 3) d[0] = s[0], d[1] = s[1], d[2] = s[2];
    temp->LoadRawTextureData(m_RgbBuffer);
    temp->Apply(false);
    {
      LMDebugger::Info("[BlendCamera] need to scale the texture which origin width:{0} and out put width:{1}",
                       temp->width(), task.Width);
      Vexo::Texture2D* scaled = ScaleTexture(temp, task.Width, task.Height);
      CommitResult(scaled, task);
      if (scaled) Vexo::Object::DestroyImmediate(scaled);
    }
  }
}

std::vector<uint8_t> ImageEncoder::EncodePixels(const uint8_t* pixels, int width, int height, int channels,
                                                PhotoCaptureFileOutputFormat format) {
  std::vector<uint8_t> out;
  std::string error;
  const bool ok = format == PhotoCaptureFileOutputFormat::PNG
                      ? Vexo::ImageCodec::EncodePNG(pixels, width, height, channels, out, error, /*dropAlpha=*/true)
                      : Vexo::ImageCodec::EncodeJPG(pixels, width, height, channels, JPEG_QUALITY, out, error);
  if (!ok) {
    LMDebugger::Error("[ImageEncoder] {0} encode failed: {1}", ToString(format), error);
    out.clear();
  }
  return out;
}

std::vector<uint8_t> ImageEncoder::EncodeTexture(const Vexo::Texture2D* texture, PhotoCaptureFileOutputFormat format) {
  if (!texture) return {};
  std::span<const uint8_t> pixels = texture->GetRawTextureData();
  switch (texture->format()) {
    case Vexo::TextureFormat::RGB24:
      return EncodePixels(pixels.data(), texture->width(), texture->height(), 3, format);
    case Vexo::TextureFormat::RGBA32:
      return EncodePixels(pixels.data(), texture->width(), texture->height(), 4, format);
    default: {
      // Other layouts (ARGB32, Alpha8) go through the texture's own colour reading.
      std::vector<Vexo::Color32> colors = texture->GetPixels32();
      return EncodePixels(reinterpret_cast<const uint8_t*>(colors.data()), texture->width(), texture->height(), 4,
                          format);
    }
  }
}

void ImageEncoder::CommitResult(Vexo::Texture2D* texture, const CaptureTask& task) {
  if (!task.OnReceive) return;
  std::vector<uint8_t> bytes;
  if (texture) bytes = EncodeTexture(texture, task.CaptureFormat);
  task.OnReceive(task, bytes);
}

std::vector<uint8_t> ImageEncoder::Encode(int width, int height, PhotoCaptureFileOutputFormat format) {
  Vexo::RenderTexture* frame = m_CurrentFrame.Get();
  if (!frame) {
    LMDebugger::Warning("Current frame is empty!");
    return {};
  }
  Vexo::RenderTexture* saved = Vexo::RenderTexture::active();
  Vexo::RenderTexture::SetActive(frame);
  auto* read = new Vexo::Texture2D(frame->width(), frame->height(), Vexo::TextureFormat::RGBA32, false);
  read->ReadPixels(Vexo::Rect(0, 0, float(frame->width()), float(frame->height())), 0, 0, false);
  read->Apply(false);
  Vexo::RenderTexture::SetActive(saved);
  Vexo::Texture2D* result = read;
  Vexo::Texture2D* scaled = nullptr;
  if (width != frame->width() || height != frame->height()) result = scaled = ScaleTexture(read, width, height);
  std::vector<uint8_t> bytes = EncodeTexture(result, format);
  Vexo::Object::DestroyImmediate(read);
  if (scaled) Vexo::Object::DestroyImmediate(scaled);
  return bytes;
}

Vexo::Texture2D* ImageEncoder::ScaleTexture(Vexo::Texture2D* source, int targetWidth, int targetHeight) {
  LMDebugger::Info("[ImageEncoder] ScaleTexture..");
  if (!source || targetWidth <= 0 || targetHeight <= 0) return nullptr;
  auto* result = new Vexo::Texture2D(targetWidth, targetHeight, source->format(), false);
  for (int y = 0; y < targetHeight; ++y)
    for (int x = 0; x < targetWidth; ++x)
      result->SetPixel(x, y, source->GetPixelBilinear(float(x) / float(targetWidth), float(y) / float(targetHeight)));
  result->Apply(false);
  return result;
}

}  // namespace LMKernal
