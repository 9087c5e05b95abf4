#pragma once
// One capture session (photo or video): the capture behaviour (rig), the frame provider (the
// pipeline's clock), the blender and the encoder, and the chain of frame consumers. Made by
// FrameCaptureContextFactory; driven by LMPhotoCapture and LMVideoCapture. Main thread.
#include <memory>
#include <vector>

#include "record/AbstractFrameProvider.h"
#include "record/BlendMode.h"
#include "record/BlenderBase.h"
#include "record/CameraParameters.h"
#include "record/CaptureBehaviourBase.h"
#include "record/IEncoder.h"
#include "record/IFrameConsumer.h"
#include "vexo/Ref.h"

namespace LMKernal {

class FrameCaptureContext {
 public:
  FrameCaptureContext() = default;
  ~FrameCaptureContext();
  FrameCaptureContext(const FrameCaptureContext&) = delete;
  FrameCaptureContext& operator=(const FrameCaptureContext&) = delete;

  // Assembles a session (releasing a running one first). Throws std::runtime_error for a CamMode
  // that is neither photo nor video; the context then stays empty.
  void StartCaptureMode(const CameraParameters& param);
  // Starts the encoder, then the provider. False when the encoder could not start (the provider
  // is not played then).
  bool StartCapture();
  // Stops the encoder (which finishes its output), then the provider. False when the encoder's
  // stop failed.
  bool StopCapture();
  void StopCaptureMode() { Release(); }
  // Stops a running capture first, then releases provider, blender, encoder and behaviour.
  void Release();

  static BlendMode AutoAdaptBlendMode(BlendMode mode);
  FrameCaptureContext& Sequence(IFrameConsumer* consumer);
  void UpdateFrame(const UniversalTextureFrame& frame);

  Vexo::RenderTexture* PreviewTexture() const { return m_Blender ? m_Blender->BlendTexture() : nullptr; }
  CaptureBehaviourBase* GetBehaviour() const { return m_CaptureBehaviour.Get(); }
  AbstractFrameProvider* GetFrameProvider() const { return m_FrameProvider.get(); }
  BlenderBase* GetBlender() const { return m_Blender.get(); }
  IEncoder* GetEncoder() const { return m_Encoder.get(); }
  CameraParameters RequestCameraParam() const { return m_CameraParameters; }
  bool IsInitialized() const { return m_IsInitialized; }
  bool IsCapturing() const { return m_IsCapturing; }
  const std::vector<IFrameConsumer*>& Consumers() const { return m_FrameConsumerList; }

  CaptureBehaviourBase* GetCaptureBehaviourByMode(CamMode mode);
  static std::unique_ptr<IEncoder> GetEncoderByMode(CamMode mode);
  static std::unique_ptr<AbstractFrameProvider> CreateFrameProviderByMode(BlendMode mode, int fps);

 private:
  std::unique_ptr<BlenderBase> m_Blender;
  std::unique_ptr<IEncoder> m_Encoder;
  CameraParameters m_CameraParameters;
  std::unique_ptr<AbstractFrameProvider> m_FrameProvider;
  Vexo::Ref<CaptureBehaviourBase> m_CaptureBehaviour;
  bool m_IsInitialized = false;
  bool m_IsCapturing = false;
  std::vector<IFrameConsumer*> m_FrameConsumerList;
};

// Makes contexts and keeps every one it made.
class FrameCaptureContextFactory {
 public:
  static FrameCaptureContext* Create();
  // StopCapture then Release of every context.
  static void DisposeAllContext();
  static const std::vector<std::unique_ptr<FrameCaptureContext>>& Contexts() { return m_ContextList; }

 private:
  static std::vector<std::unique_ptr<FrameCaptureContext>> m_ContextList;
};

}  // namespace LMKernal
