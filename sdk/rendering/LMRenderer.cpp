#include "rendering/LMRenderer.h"

#include <mutex>
#include <vector>

#include "base/ConversionUtility.h"
#include "core/ISessionContext.h"
#include "core/LMDebugger.h"
#include "core/LMSessionConfig.h"
#include "core/NativeInterface.h"
#include "lm_api.h"
#include "rendering/IFrameProcessor.h"
#include "rendering/IRenderingContext.h"
#include "rendering/LMVirtualDisplayer.h"
#include "rendering/NativeRenderring.h"
#include "tracking/ITrackingContext.h"
#include "tracking/LMFrame.h"
#include "tracking/LMTrackingModeChangedListener.h"
#include "vexo/graphics/Camera.h"
#include "vexo/graphics/GL.h"
#include "vexo/graphics/GraphicsDevice.h"
#include "vexo/graphics/RenderTexture.h"
#include "vexo/QualitySettings.h"

namespace LMKernal {

int LMRenderer::s_TextureBufferSize = 4;
int LMRenderer::s_EyeTextureCount = 8;
// Never destroyed, for the same reason as the lock above.
std::atomic<std::shared_ptr<NativeRenderring>>& LMRenderer::s_NativeRenderring =
    *new std::atomic<std::shared_ptr<NativeRenderring>>();
std::atomic<std::shared_ptr<NativeRenderring>>& LMRenderer::s_Retiring =
    *new std::atomic<std::shared_ptr<NativeRenderring>>();
std::atomic<LMRenderer*> LMRenderer::s_Active{nullptr};
std::atomic<IFrameProcessor*> LMRenderer::s_FrameProcessor{nullptr};

namespace {
// Guards the renderer that render-thread state events change against its destruction. Never
// destroyed: the render thread may still run events while the process exits.
std::mutex& ActiveLock() {
  static std::mutex* lock = new std::mutex();
  return *lock;
}
}  // namespace

const char* ToString(LMRenderer::RendererState state) {
  switch (state) {
    case LMRenderer::RendererState::UnInitialized:
      return "UnInitialized";
    case LMRenderer::RendererState::Initialized:
      return "Initialized";
    case LMRenderer::RendererState::Running:
      return "Running";
    case LMRenderer::RendererState::Paused:
      return "Paused";
    case LMRenderer::RendererState::Destroyed:
      return "Destroyed";
  }
  return "Unknown";
}

std::shared_ptr<NativeRenderring> LMRenderer::SharedNativeRenderring() {
  std::shared_ptr<NativeRenderring> shared = s_NativeRenderring.load(std::memory_order_acquire);
  if (shared != nullptr) return shared;
  std::shared_ptr<NativeInterface> native = ISessionContext::Current().NativeAPI();
  if (native != nullptr) {
    shared = std::shared_ptr<NativeRenderring>(native, &native->Renderring());
  } else {
    static const std::shared_ptr<NativeRenderring> own = std::make_shared<NativeRenderring>();
    shared = own;
  }
  s_NativeRenderring.store(shared, std::memory_order_release);
  return shared;
}

bool LMRenderer::isLinearColorSpace() { return Vexo::QualitySettings::activeColorSpace() == Vexo::ColorSpace::Linear; }

void LMRenderer::Initialize(Vexo::Camera* leftcamera, Vexo::Camera* rightcamera) {
  LMDebugger::Info("[LMRender] Initialize");
  if (CurrentState() != RendererState::UnInitialized) return;
  m_LeftCamera = leftcamera;
  m_RightCamera = rightcamera;
  for (Vexo::Camera* camera : {leftcamera, rightcamera}) {
    if (camera == nullptr) continue;
    camera->SetDepthTextureMode(Vexo::DepthTextureMode::None);
    camera->SetRect(Vexo::Rect(0, 0, 1, 1));
    camera->SetEnabled(false);
  }
  m_CurrentState.store(RendererState::Initialized, std::memory_order_release);
  {
    std::lock_guard<std::mutex> lock(ActiveLock());
    s_Active.store(this, std::memory_order_release);
  }
  StartCoroutine(StartUp());
  if (LMTrackingModeChangedListener* listener = ITrackingContext::Current().TrackingLostListener()) {
    listener->OnTrackStateChanged.Add(
        Delegate<bool, Vexo::RenderTexture*, Vexo::RenderTexture*>(this, &LMRenderer::OnTrackStateChanged));
  }
}

void LMRenderer::Pause() {
  LMDebugger::Info("[LMRender] Pause");
  if (CurrentState() != RendererState::Running) return;
  m_FrameReady = false;
  // Without a render thread nothing pauses, so frames need not be held back.
  m_PauseRequested = Issue(kEventPause);
}

void LMRenderer::Resume() {
  Invoke(
      [this] {
        LMDebugger::Info("[LMRender] Resume");
        if (CurrentState() == RendererState::Paused) {
          Issue(kEventResume);  // frames issued after it reach a resumed compositor
          m_PauseRequested = false;
        }
      },
      0.3f);
}

void LMRenderer::Destroy() {
  if (CurrentState() == RendererState::Destroyed) return;
  m_CurrentState.store(RendererState::Destroyed, std::memory_order_release);
  if (m_FrameProcessor != nullptr) {
    m_FrameProcessor->Destroy();
    m_FrameProcessor = nullptr;
    s_FrameProcessor.store(nullptr, std::memory_order_release);
  }
  if (std::shared_ptr<NativeRenderring> rendering = s_NativeRenderring.exchange(nullptr, std::memory_order_acq_rel)) {
    // Frames already issued are still composed: the native object goes away on the render
    // thread, after them in stream order.
    if (Vexo::GraphicsDevice::Get() != nullptr) {
      s_Retiring.store(std::move(rendering), std::memory_order_release);
      Issue(kEventDestroy);
    } else {
      rendering->Destroy();
    }
  }
  if (LMTrackingModeChangedListener* listener = ITrackingContext::Current().TrackingLostListener()) {
    listener->OnTrackStateChanged.Remove(
        Delegate<bool, Vexo::RenderTexture*, Vexo::RenderTexture*>(this, &LMRenderer::OnTrackStateChanged));
  }
}

void LMRenderer::OnDestroy() {
  Destroy();
  {
    std::lock_guard<std::mutex> lock(ActiveLock());
    if (s_Active.load() == this) s_Active.store(nullptr, std::memory_order_release);
  }
  for (Vexo::RenderTexture* texture : m_EyeTextures) Vexo::Object::Destroy(texture);
  m_EyeTextures.clear();
  m_RTDict.clear();
}

void LMRenderer::SetFocusDistance(float distance) {
  m_FocusDistance = distance;
  m_FrameChangedType = LMFrameFlags::LM_FRAME_CHANGED_FOCUS_PLANE;
}

void LMRenderer::SetFrameProcessor(IFrameProcessor* processor) {
  LMDebugger::Info("[LMRender] SetFrameProcessor");
  m_FrameProcessor = processor;
  s_FrameProcessor.store(processor, std::memory_order_release);
}

void LMRenderer::OnTrackStateChanged(bool trackChanging, Vexo::RenderTexture* leftRT, Vexo::RenderTexture* rightRT) {
  if (trackChanging) {
    m_HijackRenderTextureLeft = leftRT;
    m_HijackRenderTextureRight = rightRT;
    m_IsTrackChanging = true;
  } else {
    m_HijackRenderTextureLeft = nullptr;
    m_HijackRenderTextureRight = nullptr;
    m_IsTrackChanging = false;
  }
}

bool LMRenderer::Issue(int eventID) {
  if (Vexo::GraphicsDevice::Get() == nullptr) return false;
  Vexo::GL::IssuePluginEvent(RenderThreadHandlePtr(), eventID);
  return true;
}

Vexo::Coroutine LMRenderer::StartUp() {
  // Held weakly: the display may be destroyed while it is waited for, and is then looked up again.
  Vexo::Ref<LMVirtualDisplayer> displayer = IRenderingContext::Current().VirtualDisplayer();
  while (displayer == nullptr || !displayer->IsDisplayReady()) {
    if (CurrentState() == RendererState::Destroyed) co_return;
    LMDebugger::Info("[LMRender] Wait virtual display ready...");
    co_yield nullptr;
    if (displayer == nullptr) displayer = IRenderingContext::Current().VirtualDisplayer();
  }
  co_yield nullptr;
  co_yield nullptr;
  // A session ended while this waited must not get a native rendering object after its teardown.
  if (CurrentState() == RendererState::Destroyed) co_return;
  LMDebugger::Info("[LMRender] StartUp");
  SharedNativeRenderring()->Create(isLinearColorSpace());
  StartCoroutine(RenderLoop());
  Issue(kEventStart);
  if (m_FrameProcessor == nullptr) CreateRenderTextures();
  LMDebugger::Info("[LMRender] StartUp Finish");
}

void LMRenderer::CreateRenderTextures() {
  const std::shared_ptr<LMSessionConfig> config = ISessionContext::Current().CurrentSessionConfig();
  s_TextureBufferSize = (config != nullptr && config->UseMultiThread()) ? 5 : 4;
  LMDebugger::Info("[LMRender] Texture buffer size:{0}", s_TextureBufferSize);
  s_EyeTextureCount = 2 * s_TextureBufferSize;
  const NativeResolution resolution = LMFrame::GetDeviceResolution(NativeDevice::LEFT_DISPLAY);
  LMDebugger::Info("[CreateRenderTextures] Resolution :" + resolution.ToString());
  const int width = static_cast<int>(ScaleFactor * static_cast<float>(resolution.width));
  const int height = static_cast<int>(ScaleFactor * static_cast<float>(resolution.height));
  m_EyeTextures.clear();
  m_RTDict.clear();
  for (int i = 0; i < s_EyeTextureCount; ++i) {
    auto* texture = new Vexo::RenderTexture(width, height, 24);
    texture->Create();
    m_EyeTextures.push_back(texture);
  }
  // Every texture's native name in one wait for the render thread (asked one by one, each would
  // wait for it again): on the render thread the names are read at once, after the creations.
  std::vector<uint64_t> names(m_EyeTextures.size(), 0);
  if (Vexo::GraphicsDevice* device = Vexo::GraphicsDevice::Get()) {
    device->PostAndWait("LMRender.EyeTextureNames", [this, &names] {
      for (size_t i = 0; i < m_EyeTextures.size(); ++i) {
        names[i] = reinterpret_cast<uint64_t>(m_EyeTextures[i]->GetNativeTexturePtr());
      }
    });
  }
  for (size_t i = 0; i < m_EyeTextures.size(); ++i) m_RTDict.emplace_back(m_EyeTextures[i], names[i]);
}

void LMRenderer::Update() {
  if (CurrentState() != RendererState::Running || m_PauseRequested) {
    m_FrameReady = false;
    return;
  }
  if (m_FrameProcessor != nullptr) {
    m_FrameProcessor->Update();
  } else if (!m_EyeTextures.empty()) {
    const int count = static_cast<int>(m_EyeTextures.size());
    // Advance before drawing: with both indices starting at 0, drawing first would put the first
    // two frames into the same pair while the compositor may still read the first one.
    m_CurrentEyeTextureIdx = m_NextEyeTextureIdx;
    m_NextEyeTextureIdx = (m_NextEyeTextureIdx + 2) % count;
    if (m_LeftCamera) m_LeftCamera->SetTargetTexture(m_EyeTextures[static_cast<size_t>(m_CurrentEyeTextureIdx)]);
    if (m_RightCamera) {
      m_RightCamera->SetTargetTexture(m_EyeTextures[static_cast<size_t>((m_CurrentEyeTextureIdx + 1) % count)]);
    }
  }
  if (m_LeftCamera) m_LeftCamera->SetEnabled(true);
  if (m_RightCamera) m_RightCamera->SetEnabled(true);
  m_FrameReady = true;
}

Vexo::Coroutine LMRenderer::RenderLoop() {
  while (true) {
    co_await Vexo::WaitForEndOfFrame{};
    SubmitFrame();
  }
}

uint64_t LMRenderer::NativePointerOf(const Vexo::RenderTexture* texture) const {
  if (texture == nullptr) return 0;
  for (const auto& [rt, pointer] : m_RTDict) {
    if (rt == texture) return pointer;
  }
  return 0;
}

uint64_t LMRenderer::DroppedFrameCount() const {
  const std::shared_ptr<NativeRenderring> rendering = s_NativeRenderring.load(std::memory_order_acquire);
  return rendering ? rendering->DroppedFrameCount() : 0;
}

void LMRenderer::SubmitFrame() {
  if (CurrentState() != RendererState::Running || !m_FrameReady || m_PauseRequested) return;
  const std::shared_ptr<NativeRenderring> rendering = SharedNativeRenderring();
  if (!rendering->HasFreeFrameSlot()) {
    LMDebugger::Warning("[LMRender] Frame dropped: the render thread has not taken the earlier frames yet");
    return;
  }
  FrameInfo info;
  ConversionUtility::VexoPoseToApiPose(LMFrame::HeadPose(), info.headPose);
  info.focusPosition = NativeVector3f(0.0f, 0.0f, -m_FocusDistance);
  info.normalPosition = NativeVector3f(0.0f, 0.0f, 1.0f);
  info.presentTime = LMFrame::CurrentPoseTimeStamp();
  info.changeFlag = m_FrameChangedType;
  info.textureType = LMTextureType::LM_TEXTURE_2D;

  if (m_FrameProcessor != nullptr) {
    info.frameHandle = m_FrameProcessor->GetFrameHandle();
    const int slot = rendering->WriteFrameData(info, false);
    if (slot >= 0 && !Issue(FrameEvent(kEventPrepareFrame, slot))) rendering->ReleaseFrameSlot(slot);
    return;
  }
  uint64_t left = 0;
  uint64_t right = 0;
  if (m_IsTrackChanging && m_HijackRenderTextureLeft && m_HijackRenderTextureRight) {
    left = reinterpret_cast<uint64_t>(m_HijackRenderTextureLeft->GetNativeTexturePtr());
    right = reinterpret_cast<uint64_t>(m_HijackRenderTextureRight->GetNativeTexturePtr());
  } else {
    left = m_LeftCamera ? NativePointerOf(m_LeftCamera->targetTexture()) : 0;
    right = m_RightCamera ? NativePointerOf(m_RightCamera->targetTexture()) : 0;
  }
  if (left == 0 || right == 0) return;
  info.leftTex = left;
  info.rightTex = right;
  info.frameHandle = rendering->CreateFrameHandle();
  const int slot = rendering->WriteFrameData(info, true);
  if (slot >= 0 && !Issue(FrameEvent(kEventRender, slot))) {
    rendering->ReleaseFrameSlot(slot);
    LMFrameDestroy(info.frameHandle);
  }
}

void LMRenderer::RunOnRenderThread(int eventID) {
  // Called by the engine's render thread through a C function pointer: nothing may escape.
  try {
    const int kind = EventKind(eventID);
    if (kind == kEventDestroy) {
      if (std::shared_ptr<NativeRenderring> retiring = s_Retiring.exchange(nullptr, std::memory_order_acq_rel)) {
        retiring->Destroy();
      }
      return;
    }
    std::shared_ptr<NativeRenderring> rendering = s_NativeRenderring.load(std::memory_order_acquire);
    // Frames issued before a Destroy still belong to the retiring wrapper.
    if (rendering == nullptr) rendering = s_Retiring.load(std::memory_order_acquire);
    if (kind == kEventRender) {
      if (rendering != nullptr) rendering->DoExtendedRenderring(EventSlot(eventID));
      return;
    }
    if (kind == kEventPrepareFrame) {
      if (rendering != nullptr) rendering->PrepareForFrame(EventSlot(eventID));
      if (IFrameProcessor* processor = s_FrameProcessor.load(std::memory_order_acquire)) processor->SubmitFrame();
      return;
    }
    LMDebugger::Info("[LMRender] RunOnRenderThread : eventID={0}", eventID);
    std::lock_guard<std::mutex> lock(ActiveLock());
    LMRenderer* renderer = s_Active.load(std::memory_order_acquire);
    auto setState = [renderer](RendererState state) {
      // A destroyed renderer stays destroyed whatever events were still queued.
      if (renderer != nullptr && renderer->CurrentState() != RendererState::Destroyed) {
        renderer->m_CurrentState.store(state, std::memory_order_release);
      }
    };
    switch (kind) {
      case kEventPause:
        setState(RendererState::Paused);
        if (rendering != nullptr) rendering->Pause();
        break;
      case kEventResume:
        if (rendering != nullptr) rendering->Resume();
        setState(RendererState::Running);
        break;
      case kEventStart:
        if (rendering != nullptr) rendering->Start();
        setState(RendererState::Running);
        if (IFrameProcessor* processor = s_FrameProcessor.load(std::memory_order_acquire)) {
          processor->Initialize(rendering.get());
        }
        break;
      default:
        break;
    }
  } catch (const std::exception& e) {
    LMDebugger::Error("[LMRender] RunOnRenderThread : eventID={0} failed: {1}", eventID, e.what());
  } catch (...) {
    LMDebugger::Error("[LMRender] RunOnRenderThread : eventID={0} failed", eventID);
  }
}

}  // namespace LMKernal
