#pragma once
// Photos: keeps the latest blend texture and turns it into PNG or JPEG bytes, synchronously
// (Encode) or through an asynchronous graphics read-back answered in request order (Commit of a
// task, answered from the per-frame Update while started). Main thread.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "record/CaptureTask.h"
#include "record/IEncoder.h"
#include "vexo/Ref.h"
#include "vexo/graphics/RenderTexture.h"
#include "vexo/graphics/Texture2D.h"

namespace LMKernal {

class ImageEncoder : public IEncoder {
 public:
  // A read-back in flight: RGBA8 rows bottom-up once done without error.
  class PendingReadback {
   public:
    virtual ~PendingReadback() = default;
    // Whether the read-back has finished.
    virtual bool done() const = 0;
    // Whether the read-back failed.
    virtual bool hasError() const = 0;
    // The pixels once done without error.
    virtual std::span<const uint8_t> data() const = 0;
  };
  // Starts reading a texture back from the GPU.
  using ReadbackSource = std::function<std::shared_ptr<PendingReadback>(Vexo::Texture* texture)>;
  // The engine's asynchronous read-back unless replaced (tests); empty restores it.
  static void SetReadbackSource(ReadbackSource source);

  // JPEG quality of photos, 0 to 100.
  static constexpr int JPEG_QUALITY = 90;

  ImageEncoder() = default;
  ~ImageEncoder() override;

  // Takes the session's settings and forgets the waiting tasks.
  void Config(const CameraParameters& param) override;
  void Commit(Vexo::RenderTexture* rt, uint64_t timestamp) override;
  bool Start() override;
  // Unsubscribes, and answers every task still waiting with no bytes.
  bool Stop() override;
  // Stops, answers the waiting tasks with no bytes and frees the temporary texture.
  void Release() override;

  // Queues a photo of the current frame through an asynchronous read-back; without a frame it is answered at once with
  // no bytes.
  void Commit(CaptureTask task);
  // The current frame at `width` x `height` in a file format, read back synchronously; empty without a frame.
  std::vector<uint8_t> Encode(int width, int height, PhotoCaptureFileOutputFormat format);
  // Encodes `texture` (null: no bytes) and hands the bytes to the task's receiver.
  void CommitResult(Vexo::Texture2D* texture, const CaptureTask& task);
  // A new texture of `source` scaled to the target size (bilinear), or null for a missing source or an empty size.
  static Vexo::Texture2D* ScaleTexture(Vexo::Texture2D* source, int targetWidth, int targetHeight);

  // The per-frame step (kernel update event) while started.
  void Update();

  // The latest blend texture committed, or null.
  Vexo::RenderTexture* CurrentFrame() const { return m_CurrentFrame.Get(); }
  // Tasks waiting for their read-back.
  size_t PendingCount() const { return m_Tasks.size(); }
  // Whether Start ran and Stop has not.
  bool IsStarted() const { return m_IsStarted; }

  // Bytes of `texture` in a file format (opaque: alpha is dropped); empty on failure (logged).
  static std::vector<uint8_t> EncodeTexture(const Vexo::Texture2D* texture, PhotoCaptureFileOutputFormat format);
  // The same of RGB (3) or RGBA (4) rows, bottom-up.
  static std::vector<uint8_t> EncodePixels(const uint8_t* pixels, int width, int height, int channels,
                                           PhotoCaptureFileOutputFormat format);

 private:
  void AnswerPendingWithoutData();

  Vexo::Ref<Vexo::RenderTexture> m_CurrentFrame;
  std::deque<std::shared_ptr<PendingReadback>> m_Requests;
  std::deque<CaptureTask> m_Tasks;
  CameraParameters m_CameraParameters;
  Vexo::Ref<Vexo::Texture2D> m_EncodeTempTex;
  std::vector<uint8_t> m_RgbBuffer;
  bool m_IsStarted = false;
};

}  // namespace LMKernal
