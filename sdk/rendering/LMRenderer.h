#pragma once
// Eye renderer: renders the left and right eye cameras into a ring of render textures and hands
// each finished frame, with the head pose it was rendered for, to the glasses' compositor. The
// native work runs on the engine's render thread through numbered plug-in events; a frame
// event carries the slot of its own copy of the frame record (see NativeRenderring).
//
// Threads: every member runs on the main thread except RunOnRenderThread, which the render
// thread calls; the state is atomic because render-thread events change it. No exception leaves
// the render-thread callback.
#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/NativeConstants.h"
#include "rendering/FrameInfo.h"
#include "vexo/Behaviour.h"
#include "vexo/Ref.h"
#include "vexo/graphics/Camera.h"
#include "vexo/graphics/RenderTexture.h"

namespace LMKernal {

class IFrameProcessor;
class NativeRenderring;

class LMRenderer : public Vexo::Behaviour {
 public:
  static constexpr int kExecutionOrder = NativeConstants::LMRENDER_ORDER;

  enum class RendererState : int32_t { UnInitialized = 0, Initialized = 1, Running = 2, Paused = 3, Destroyed = 4 };
  enum class Eyes : int32_t { Left = 0, Right = 1, Count = 2 };

  // Render-thread event ids. A frame event (1 or 6) carries its frame slot above the low bits.
  static constexpr int kEventRender = 1;
  static constexpr int kEventStart = 2;
  static constexpr int kEventResume = 3;
  static constexpr int kEventPause = 4;
  // Destroys the native rendering object after the frames issued before it.
  static constexpr int kEventDestroy = 5;
  static constexpr int kEventPrepareFrame = 6;
  static constexpr int kEventIdBits = 4;
  static constexpr int EventKind(int eventID) { return eventID & ((1 << kEventIdBits) - 1); }
  static constexpr int EventSlot(int eventID) { return eventID >> kEventIdBits; }
  static constexpr int FrameEvent(int kind, int slot) { return kind | (slot << kEventIdBits); }

  static constexpr float ScaleFactor = 1.0f;
  static int TextureBufferSize() { return s_TextureBufferSize; }
  static int EyeTextureCount() { return s_EyeTextureCount; }
  // The render-thread callback handed to the engine.
  static void RunOnRenderThread(int eventID);
  using RenderThreadHandle = void (*)(int eventID);
  static RenderThreadHandle RenderThreadHandlePtr() { return &RunOnRenderThread; }
  // The shared rendering wrapper: the session's when there is one, else one made once.
  static std::shared_ptr<NativeRenderring> SharedNativeRenderring();

  void Initialize(Vexo::Camera* leftcamera, Vexo::Camera* rightcamera);
  void Pause();
  // Acts 0.3 s later, and only if the renderer is paused by then.
  void Resume();
  void Destroy();
  void SetFocusDistance(float distance);
  float FocusDistance() const { return m_FocusDistance; }
  RendererState CurrentState() const { return m_CurrentState.load(std::memory_order_acquire); }
  void SetFrameProcessor(IFrameProcessor* processor);
  void OnTrackStateChanged(bool trackChanging, Vexo::RenderTexture* leftRT, Vexo::RenderTexture* rightRT);
  static bool isLinearColorSpace();

  Vexo::Camera* leftCamera() const { return m_LeftCamera; }
  Vexo::Camera* rightCamera() const { return m_RightCamera; }
  const std::vector<Vexo::RenderTexture*>& eyeTextures() const { return m_EyeTextures; }
  int currentEyeTextureIdx() const { return m_CurrentEyeTextureIdx; }
  int nextEyeTextureIdx() const { return m_NextEyeTextureIdx; }
  bool frameReady() const { return m_FrameReady; }
  uint64_t DroppedFrameCount() const;

  // The two per-frame steps, run by the engine (Update) and by the render routine at the end of
  // the frame (SubmitFrame); public so that a host loop or a benchmark can drive them.
  // Points the eye cameras at the next pair of the texture ring and enables them.
  void Update() override;
  // Hands the frame just rendered, with the frame's head pose, to the render thread.
  void SubmitFrame();

 protected:
  void OnDestroy() override;

 private:
  Vexo::Coroutine StartUp();
  Vexo::Coroutine RenderLoop();
  void CreateRenderTextures();
  uint64_t NativePointerOf(const Vexo::RenderTexture* texture) const;
  // False when there is no render thread to take the event.
  bool Issue(int eventID);

  static int s_TextureBufferSize;
  static int s_EyeTextureCount;
  // Shares ownership of the session's native interface, so a render-thread event that is still
  // queued when the session ends never finds the wrapper gone.
  static std::atomic<std::shared_ptr<NativeRenderring>>& s_NativeRenderring;
  static std::atomic<std::shared_ptr<NativeRenderring>>& s_Retiring;
  // The renderer whose state the render-thread events change; one per session.
  static std::atomic<LMRenderer*> s_Active;
  static std::atomic<IFrameProcessor*> s_FrameProcessor;

  Vexo::Ref<Vexo::Camera> m_LeftCamera;
  Vexo::Ref<Vexo::Camera> m_RightCamera;
  std::vector<Vexo::RenderTexture*> m_EyeTextures;
  std::vector<std::pair<const Vexo::RenderTexture*, uint64_t>> m_RTDict;
  int m_CurrentEyeTextureIdx = 0;
  int m_NextEyeTextureIdx = 0;
  bool m_FrameReady = false;
  // Set by Pause until the resume is issued (main thread): the state reads Running until the
  // render thread has run the pause, and no frame may reach a paused compositor.
  bool m_PauseRequested = false;
  std::atomic<RendererState> m_CurrentState{RendererState::UnInitialized};
  float m_FocusDistance = 1.4f;
  LMFrameFlags m_FrameChangedType = LMFrameFlags::LM_FRAME_CHANGED_NONE;
  bool m_IsTrackChanging = false;
  Vexo::Ref<Vexo::RenderTexture> m_HijackRenderTextureLeft;
  Vexo::Ref<Vexo::RenderTexture> m_HijackRenderTextureRight;
  IFrameProcessor* m_FrameProcessor = nullptr;
};

const char* ToString(LMRenderer::RendererState state);

}  // namespace LMKernal
