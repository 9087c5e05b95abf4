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
  // Releases the session (the same as Release).
  void StopCaptureMode() { Release(); }
  // Stops a running capture first, then releases provider, blender, encoder and behaviour.
  void Release();
  // The session's rig is being destroyed (its scene went, or the app ended, with the capture
  // still running): the session is released without it.
  void OnBehaviourDestroyed(CaptureBehaviourBase* behaviour);

  // The blend mode the glasses allow: `mode` with the RGB camera feature, else VirtualOnly.
  static BlendMode AutoAdaptBlendMode(BlendMode mode);
  // Appends a consumer to the per-frame chain; returns the context, so calls chain.
  FrameCaptureContext& Sequence(IFrameConsumer* consumer);
  // Hands one frame to every consumer in chain order.
  void UpdateFrame(const UniversalTextureFrame& frame);

  // The blender's blend texture, or null before a session.
  Vexo::RenderTexture* PreviewTexture() const { return m_Blender ? m_Blender->BlendTexture() : nullptr; }
  // The capture rig of the session, or null.
  CaptureBehaviourBase* GetBehaviour() const { return m_CaptureBehaviour.Get(); }
  // The session's frame provider, or null.
  AbstractFrameProvider* GetFrameProvider() const { return m_FrameProvider.get(); }
  // The session's blender, or null.
  BlenderBase* GetBlender() const { return m_Blender.get(); }
  // The session's encoder, or null.
  IEncoder* GetEncoder() const { return m_Encoder.get(); }
  // The settings the session was started with.
  CameraParameters RequestCameraParam() const { return m_CameraParameters; }
  // Whether a session is assembled.
  bool IsInitialized() const { return m_IsInitialized; }
  // Whether StartCapture ran and StopCapture has not.
  bool IsCapturing() const { return m_IsCapturing; }
  // The per-frame chain, in order.
  const std::vector<IFrameConsumer*>& Consumers() const { return m_FrameConsumerList; }

  // The scene's rig for the mode (photo or video), or one instantiated from its blueprint; null for another mode.
  CaptureBehaviourBase* GetCaptureBehaviourByMode(CamMode mode);
  // A new image encoder (photo) or video encoder (video); throws std::runtime_error for another mode.
  static std::unique_ptr<IEncoder> GetEncoderByMode(CamMode mode);
  // A camera provider for the modes that show the camera image (Blend, RGBOnly, WidescreenBlend), else a null-data
  // provider at `fps`.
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
  // A new context, kept by the factory until the process ends.
  static FrameCaptureContext* Create();
  // StopCapture then Release of every context.
  static void DisposeAllContext();
  // Every context made so far.
  static const std::vector<std::unique_ptr<FrameCaptureContext>>& Contexts() { return m_ContextList; }

 private:
  static std::vector<std::unique_ptr<FrameCaptureContext>> m_ContextList;
};

}  // namespace LMKernal
