#pragma once
// Runs frames. One Step is a whole frame, in this order:
//   pending scene load (if asked for between frames)
//   FrameStart systems, input update, PreUpdate systems
//   Start of new behaviours, Update, Update systems
//   delayed calls (Invoke), coroutines waiting for the next frame or for time
//   PreLateUpdate systems, LateUpdate, PostLateUpdate systems
//   Render systems, PostRender systems
//   WaitForEndOfFrame coroutines, OnEndOfFrame, EndOfFrame systems
//   deferred destruction, scene switch, time advance
// In steady state (no objects or coroutines created or destroyed) a frame allocates nothing.
// Main thread only.
namespace Vexo {

class Player {
 public:
  static void Step();
  // Runs `frames` frames (forever when < 0) or until Application::Quit; a quit ends with
  // Shutdown. Returns the number of frames run.
  static int Run(int frames = -1);
  // OnApplicationPause(paused) to every behaviour on an active object, when the state changes.
  static void SetPaused(bool paused);
  static bool IsPaused();
  // OnApplicationQuit to every behaviour on an active object, Shutdown systems, then every object
  // is destroyed. Application::isPlaying() is false afterwards.
  static void Shutdown();
  // Back to a fresh start for the next test: every object destroyed (with callbacks), coroutines,
  // delayed calls, input, time, scenes and settings cleared; Reset systems run. Keeps PlayerLoop
  // systems, registered resources and execution orders.
  static void Reset();
  static bool IsInFrame();
};

}  // namespace Vexo
