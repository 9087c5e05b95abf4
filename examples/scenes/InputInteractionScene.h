#pragma once
// "Input-Interaction": the session rig, the input facade and the laser pointer; a world-space
// canvas 2.0 m in front of the right controller's laser origin at rest, facing it, with the button
// "ClickButton" (0.2 x 0.1 m) on the laser axis when the controller's pose is the identity, and a
// draggable "DragTarget" beside it (its grip button "DragHandle" presses without taking the drag);
// a cube with a collider to one side. Every UI event the scene's objects receive is logged as
// "[InteractionExample] {event} {object} clickCount={n}" and counted in the scene report:
// "clicks", "enters", "exits", "drag_begins", "drags", "drops", "button_clicks" (the button's own
// listener), and "last_hit" (the object the active pointer hit in the last frame, or null) with
// "last_hit_distance" (m, or null), "raycast_mode", "pointer_pressed" and "button_state".
// Parameter disable_on_press=interactable|inactive takes the button away in the frame after each
// press, while it is held, and brings it back after the release ("disabled_mid_press",
// "ignored_clicks").
#include "vexo/Vector3.h"

namespace Examples {

class InputInteractionScene {
 public:
  static constexpr const char* Name = "Input-Interaction";
  static void Build();

  // Where the canvas centre sits when the head is at the origin looking ahead: 2.0 m along the
  // right controller's resting laser.
  static Vexo::Vector3 CanvasCentre();
  static constexpr float kCanvasDistance = 2.0f;
  // Centre of the drag target relative to the canvas centre, in metres.
  static constexpr Vexo::Vector3 kDragTargetOffset{-0.35f, 0.0f, 0.0f};
  // Centre of the cube relative to the canvas centre.
  static constexpr Vexo::Vector3 kCubeOffset{0.6f, 0.0f, 0.0f};
};

}  // namespace Examples
