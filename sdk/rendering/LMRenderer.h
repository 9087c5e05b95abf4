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
  // Runs before the virtual display and the session component.
  static constexpr int kExecutionOrder = NativeConstants::LMRENDER_ORDER;

  // The renderer's lifecycle.
  enum class RendererState : int32_t { UnInitialized = 0, Initialized = 1, Running = 2, Paused = 3, Destroyed = 4 };
  // The eyes, as texture ring index offsets.
  enum class Eyes : int32_t { Left = 0, Right = 1, Count = 2 };

  // Render-thread event ids. A frame event (1 or 6) carries its frame slot above the low bits.
  static constexpr int kEventRender = 1;
  // Starts the native rendering object.
  static constexpr int kEventStart = 2;
  // Resumes it.
  static constexpr int kEventResume = 3;
  // Pauses it.
  static constexpr int kEventPause = 4;
  // Destroys the native rendering object after the frames issued before it.
  static constexpr int kEventDestroy = 5;
  // Hands a frame to the frame processor instead of the compositor.
  static constexpr int kEventPrepareFrame = 6;
  // Low bits of an event id that hold its kind.
  static constexpr int kEventIdBits = 4;
  // The kind of an event id.
  static constexpr int EventKind(int eventID) { return eventID & ((1 << kEventIdBits) - 1); }
  // The frame slot of an event id.
  static constexpr int EventSlot(int eventID) { return eventID >> kEventIdBits; }
  // The event id of a frame event for a slot.
  static constexpr int FrameEvent(int kind, int slot) { return kind | (slot << kEventIdBits); }

  // Size of the eye textures relative to the display resolution.
  static constexpr float ScaleFactor = 1.0f;
  // Eye-texture pairs in the ring: 4, or 5 with multi-threaded rendering.
  static int TextureBufferSize() { return s_TextureBufferSize; }
  // Eye textures in the ring (two per pair).
  static int EyeTextureCount() { return s_EyeTextureCount; }
  // The render-thread callback handed to the engine.
  static void RunOnRenderThread(int eventID);
  // The type of RunOnRenderThread.
  using RenderThreadHandle = void (*)(int eventID);
  // RunOnRenderThread.
  static RenderThreadHandle RenderThreadHandlePtr() { return &RunOnRenderThread; }
  // The shared rendering wrapper: the session's when there is one, else one made once.
  static std::shared_ptr<NativeRenderring> SharedNativeRenderring();

  // Takes the eye cameras and starts up on the render thread once the display is ready (only while UnInitialized).
  void Initialize(Vexo::Camera* leftcamera, Vexo::Camera* rightcamera);
  // Pauses the compositor (only while Running); no frame is submitted until the resume.
  void Pause();
  // Acts 0.3 s later, and only if the renderer is paused by then.
  void Resume();
  // Destroys the native rendering object after the frames issued before; state Destroyed.
  void Destroy();
  // Sets the focus plane's distance, in metres; the next frame carries the change flag.
  void SetFocusDistance(float distance);
  // The focus plane's distance, in metres (1.4 by default).
  float FocusDistance() const { return m_FocusDistance; }
  // UnInitialized, Initialized, Running, Paused or Destroyed.
  RendererState CurrentState() const { return m_CurrentState.load(std::memory_order_acquire); }
  // Hands frames to `processor` on the render thread instead of the compositor (null: the compositor).
  void SetFrameProcessor(IFrameProcessor* processor);
  // While the tracking mode changes, shows the given textures instead of the eye textures (none: the eye textures).
  void OnTrackStateChanged(bool trackChanging, Vexo::RenderTexture* leftRT, Vexo::RenderTexture* rightRT);
  // Whether the engine renders in linear colour space.
  static bool isLinearColorSpace();

  // The left eye camera.
  Vexo::Camera* leftCamera() const { return m_LeftCamera; }
  // The right eye camera.
  Vexo::Camera* rightCamera() const { return m_RightCamera; }
  // The ring of eye textures.
  const std::vector<Vexo::RenderTexture*>& eyeTextures() const { return m_EyeTextures; }
  // Ring index of the texture pair being shown.
  int currentEyeTextureIdx() const { return m_CurrentEyeTextureIdx; }
  // Ring index of the texture pair being rendered.
  int nextEyeTextureIdx() const { return m_NextEyeTextureIdx; }
  // Whether the frame just rendered may be submitted.
  bool frameReady() const { return m_FrameReady; }
  // Frames dropped because no frame slot was free.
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
