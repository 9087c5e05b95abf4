/*
 * Assembles a capture session, runs it and takes it apart. StartCaptureMode builds the encoder,
 * rig, blender and frame provider, and subscribes UpdateFrame to the provider. Each provider
 * update then travels through the consumer chain, rig first and blender second, and the blender
 * commits the result to the encoder. StartCapture and StopCapture act only on an assembled
 * session, which m_IsInitialized marks. Release undoes the assembly in an order that keeps raw
 * pointers between the parts valid.
 */
#include "record/FrameCaptureContext.h"

#include <chrono>
#include <stdexcept>

#include "core/ISessionContext.h"
#include "core/LMDebugger.h"
#include "device/LMDevice.h"
#include "device/LMDeviceSubsystem.h"
#include "lm_api.h"
#include "record/ExtraFrameBlender.h"
#include "record/ImageEncoder.h"
#include "record/LMCaptureBehaviour.h"
#include "record/LMRecordBehaviour.h"
#include "record/NullDataFrameProvider.h"
#include "record/RecordResources.h"
#include "record/RGBCameraFrameProvider.h"
#include "record/VideoEncoder.h"
#include "vexo/GameObject.h"
#include "vexo/Resources.h"
#include "vexo/Transform.h"

namespace LMKernal {

std::vector<std::unique_ptr<FrameCaptureContext>> FrameCaptureContextFactory::m_ContextList;

FrameCaptureContext* FrameCaptureContextFactory::Create() {
  // The list holds pointers, so a context's address stays the same when the vector grows.
  m_ContextList.push_back(std::make_unique<FrameCaptureContext>());
  return m_ContextList.back().get();
}

// The contexts stay in the list, empty, and can be started again. For one without a session both
// calls return at once.
void FrameCaptureContextFactory::DisposeAllContext() {
  for (auto& context : m_ContextList) {
    context->StopCapture();
    context->Release();
  }
}

FrameCaptureContext::~FrameCaptureContext() { Release(); }

void FrameCaptureContext::StartCaptureMode(const CameraParameters& param) {
  if (m_IsInitialized) {
    Release();
    LMDebugger::Warning("[CaptureContext] Capture context has been started already, release it and restart a new one.");
  }
  LMDebugger::Info("[CaptureContext] Create...");
  RecordResources::Register();
  // Checked before anything is made, so an unknown mode leaves the context empty.
  std::unique_ptr<IEncoder> encoder = GetEncoderByMode(param.camMode);
  if (!m_CaptureBehaviour) m_CaptureBehaviour = GetCaptureBehaviourByMode(param.camMode);
  CaptureBehaviourBase* behaviour = m_CaptureBehaviour.Get();
  if (!behaviour) throw std::runtime_error("[CaptureContext] the capture behaviour could not be made");
  m_CameraParameters = param;
  m_Encoder = std::move(encoder);
  m_Encoder->Config(param);
  auto blender = std::make_unique<ExtraFrameBlender>();
  // The blender keeps a raw pointer to the encoder and uses the rig's camera, so both must outlive
  // it.
  blender->Init(behaviour->CaptureCamera.Get(), m_Encoder.get(), param);
  m_Blender = std::move(blender);
  // The rig can already reach the encoder and blender through the context here, but
  // GetFrameProvider is still null and IsInitialized still false.
  behaviour->Init(this);
  m_FrameProvider = CreateFrameProviderByMode(param.blendMode, param.frameRate);
  m_FrameProvider->OnUpdate.Add(Delegate<const UniversalTextureFrame&>(this, &FrameCaptureContext::UpdateFrame));
  // Consumers added before this point are dropped; those added after StartCaptureMode run behind
  // the blender.
  m_FrameConsumerList.clear();
  Sequence(behaviour).Sequence(m_Blender.get());
  // Set last, so an exception during assembly never leaves the context marked as ready.
  m_IsInitialized = true;
}

bool FrameCaptureContext::StartCapture() {
  if (!m_IsInitialized) return false;
  LMDebugger::Info("[CaptureContext] Start...");
  // The encoder goes first so that it is running when the provider delivers its first frame.
  if (!m_Encoder->Start()) return false;
  m_FrameProvider->Play();
  m_IsCapturing = true;
  return true;
}

bool FrameCaptureContext::StopCapture() {
  if (!m_IsInitialized) return true;
  LMDebugger::Info("[CaptureContext] Stop...");
  // The result is kept rather than returned at once: the provider is stopped and the flag cleared
  // even when the encoder reports a failure.
  const bool stopped = m_Encoder->Stop();
  m_FrameProvider->Stop();
  m_IsCapturing = false;
  return stopped;
}

// Does nothing without a session, so the destructor, StopCaptureMode and a restart can all call it
// freely.
void FrameCaptureContext::Release() {
  if (!m_IsInitialized) return;
  // A release in the middle of a recording finishes the output first.
  if (m_IsCapturing) StopCapture();
  LMDebugger::Info("[CaptureContext] Release begin...");
  const auto begin = std::chrono::steady_clock::now();
  // Unsubscribing comes first, so no update can reach the chain while its consumers are being
  // destroyed. The delegate is built from the same object and method as in StartCaptureMode so
  // that it matches the one added there.
  m_FrameProvider->OnUpdate.Remove(Delegate<const UniversalTextureFrame&>(this, &FrameCaptureContext::UpdateFrame));
  m_FrameProvider->Release();
  m_FrameProvider.reset();
  m_FrameConsumerList.clear();
  // The blender goes before the encoder it points to and before the rig that owns its camera.
  m_Blender->Dispose();
  m_Blender.reset();
  m_Encoder->Release();
  m_Encoder.reset();
  if (CaptureBehaviourBase* behaviour = m_CaptureBehaviour.Get()) {
    // m_IsInitialized is still true at this point, so a callback into Release would not return
    // early and would find the provider already gone.
    behaviour->Detach();  // its destruction is this release, not another one
    Vexo::Object::DestroyImmediate(behaviour->gameObject());
  }
  m_CaptureBehaviour.Reset();
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin).count();
  LMDebugger::Info("[CaptureContext] Release end, cost:{0} ms", ms);
  m_IsInitialized = false;
}

void FrameCaptureContext::OnBehaviourDestroyed(CaptureBehaviourBase* behaviour) {
  // Ignores a rig that is not this session's. An empty reference is let through, because the
  // session's own rig may already read as null while it is being destroyed.
  if (m_CaptureBehaviour.Get() != behaviour && m_CaptureBehaviour.Get() != nullptr) return;
  m_CaptureBehaviour.Reset();  // already on its way: not destroyed again
  Release();
}

BlendMode FrameCaptureContext::AutoAdaptBlendMode(BlendMode mode) {
  LMDeviceSubsystem* device = LMDevice::Subsystem();
  // Without a device subsystem the answer is VirtualOnly too.
  return device && device->IsFeatureSupported(LM_FEATURE_RGB_CAMERA) ? mode : BlendMode::VirtualOnly;
}

FrameCaptureContext& FrameCaptureContext::Sequence(IFrameConsumer* consumer) {
  m_FrameConsumerList.push_back(consumer);
  return *this;
}

void FrameCaptureContext::UpdateFrame(const UniversalTextureFrame& frame) {
  // Walks the list itself, so a consumer must not call Sequence or release the session from its
  // OnFrame. Null entries are skipped.
  for (IFrameConsumer* consumer : m_FrameConsumerList)
    if (consumer) consumer->OnFrame(frame);
}

// A rig already in the scene is preferred over a new one, and Release destroys it just the same. A
// mode that is neither photo nor video throws; null means the blueprint gave no usable rig.
CaptureBehaviourBase* FrameCaptureContext::GetCaptureBehaviourByMode(CamMode mode) {
  CaptureBehaviourBase* behaviour = nullptr;
  const char* blueprint = nullptr;
  if (mode == CamMode::VideoMode) {
    behaviour = Vexo::Object::FindObjectOfType<LMRecordBehaviour>();
    blueprint = RecordResources::RecorderBlueprint;
  } else if (mode == CamMode::PhotoMode) {
    behaviour = Vexo::Object::FindObjectOfType<LMCaptureBehaviour>();
    blueprint = RecordResources::CaptureBlueprint;
  } else {
    throw std::runtime_error("CamMode need to be set correctly for capture behaviour!");
  }
  if (!behaviour) {
    Vexo::Transform* parent = nullptr;
    // A new rig becomes a sibling of the session's transform, or has no parent when there is no
    // session transform.
    if (Vexo::Transform* session = ISessionContext::Current().SessionTransform()) parent = session->parent();
    Vexo::GameObject* go = Vexo::Object::Instantiate(Vexo::Resources::Load<Vexo::Prefab>(blueprint), parent);
    if (!go) return nullptr;
    behaviour = mode == CamMode::VideoMode ? static_cast<CaptureBehaviourBase*>(go->GetComponent<LMRecordBehaviour>())
                                           : static_cast<CaptureBehaviourBase*>(go->GetComponent<LMCaptureBehaviour>());
  }
  // Keeps the rig through a scene change, whether it was found or made here.
  if (behaviour) Vexo::Object::DontDestroyOnLoad(behaviour->gameObject());
  return behaviour;
}

std::unique_ptr<IEncoder> FrameCaptureContext::GetEncoderByMode(CamMode mode) {
  if (mode == CamMode::VideoMode) return std::make_unique<VideoEncoder>();
  if (mode == CamMode::PhotoMode) return std::make_unique<ImageEncoder>();
  throw std::runtime_error("CamMode need to be set correctly for encoder!");
}

std::unique_ptr<AbstractFrameProvider> FrameCaptureContext::CreateFrameProviderByMode(BlendMode mode, int fps) {
  // WidescreenBlend shows the camera image beside the virtual view, so it needs the camera.
  if (mode == BlendMode::Blend || mode == BlendMode::RGBOnly || mode == BlendMode::WidescreenBlend)
    return std::make_unique<RGBCameraFrameProvider>();
  // No camera drives the frames in this case, so fps sets the pace; the camera provider above does
  // not receive it.
  return std::make_unique<NullDataFrameProvider>(fps);
}

}  // namespace LMKernal
