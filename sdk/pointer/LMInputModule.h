#pragma once
// Plugs the 3D pointers into the engine's UI event system. Once per frame it lets every registered
// LMPointerRaycaster cast, then turns each pointer's first hit and its press into the standard
// pointer events: enter/exit, down, up, click, initialise-potential-drag, begin-drag, drag,
// end-drag, drop, and selection clearing. Press and drag are measured in 3D: the drag threshold
// (LMInput::DragThreshold, metres) is between pointed-at points. Created on demand on the event
// system's object, which then survives scene loads. Main thread only.
#include <vector>

#include "vexo/Ref.h"
#include "vexo/Vector2.h"
#include "vexo/ui/BaseInputModule.h"
#include "vexo/ui/RaycastResult.h"

namespace Vexo {
class GameObject;
}

namespace LMKernal {

class LMPointerEventData;
class LMPointerRaycaster;

class LMInputModule : public Vexo::BaseInputModule {
 public:
  // Orders two raycast results for the module's pick (negative: lhs first).
  using Comparison = int (*)(const Vexo::RaycastResult& lhs, const Vexo::RaycastResult& rhs);

  // An instance exists.
  static bool Active();
  // Initialize(), then the instance (null when none could be had).
  static LMInputModule* Instance();
  // The centre of the screen, in pixels: the screen position every 3D pointer reports.
  static Vexo::Vector2 ScreenCenterPoint();

  // Finds the scene's module, or creates one (with an event system when there is none); nothing while the application
  // quits.
  static void Initialize();
  // Ignores null; a raycaster added twice is processed twice.
  static void AddRaycaster(LMPointerRaycaster* raycaster);
  // Processes this frame first (when not yet done), removes the first occurrence, and ends any
  // press the raycaster still holds: pointer-up, end-drag when dragging, no click, no exit.
  static void RemoveRaycaster(LMPointerRaycaster* raycaster);
  // The registered raycasters, in order.
  static const std::vector<Vexo::Ref<LMPointerRaycaster>>& Raycasters() { return raycasters; }
  // Drops every registration (the engine world was reset).
  static void ForgetRaycasters();

  void UpdateModule() override;
  void Process() override;
  // Runs RaycastAll once per engine frame.
  void ProcessRaycast();
  // One frame of the pointers: every registered raycaster casts and its events are raised.
  void RaycastAll();

  // Order of a raycaster's hits: negative when lhs comes first, positive when rhs does.
  static int RaycastComparer(const Vexo::RaycastResult& lhs, const Vexo::RaycastResult& rhs);
  // The comparer every raycaster sorts its hits with unless it has its own.
  static inline Comparison defaultRaycastComparer = &LMInputModule::RaycastComparer;

  // The drag start test and the engine-frame bookkeeping, exposed for the pointer's users.
  static bool ShouldStartDrag(const LMPointerEventData& eventData);
  // Engine frame last processed, -1 before any.
  int processedFrame() const { return m_processedFrame; }

  // Set when the application quits (no module is created then).
  static inline bool isApplicationQuitting = false;

 protected:
  void OnApplicationQuit() override;
  void OnDestroy() override;

 private:
  void ProcessPress(LMPointerEventData& eventData);
  void ProcessPressDown(LMPointerEventData& eventData);
  void ProcessPressUp(LMPointerEventData& eventData);
  void ProcessMove(LMPointerEventData& eventData);
  void ProcessDrag(LMPointerEventData& eventData);
  void DeselectIfSelectionChanged(Vexo::GameObject* currentOverGo, LMPointerEventData& eventData);
  static void HandlePressExitAndEnter(LMPointerEventData& eventData, Vexo::GameObject* newEnterTarget);
  // Ends every press still held by the raycaster's records, without a click or an exit.
  static void ReleasePresses(LMPointerRaycaster* raycaster);

  static inline std::vector<Vexo::Ref<LMPointerRaycaster>> raycasters;
  static inline Vexo::Ref<LMInputModule> m_Instance;

  int m_processedFrame = -1;
};

}  // namespace LMKernal
