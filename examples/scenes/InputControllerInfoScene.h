#pragma once
// "Input-ControllerInfo": the session rig, the input facade and the laser pointer, and a world
// canvas in front of the user whose texts show, live, what LMInput reports for each of its two
// slots (connection, type, buttons held, touch, battery) and for the facade (raycast mode, domain
// hand, controller count). The same values go to the scene report every frame: "controller_count",
// "raycast_mode", "domain_hand" and "slots" (one object per slot: "connection", "type",
// "buttons", "touching", "touch", "battery").
namespace Examples {

class InputControllerInfoScene {
 public:
  static constexpr const char* Name = "Input-ControllerInfo";
  static void Build();
  // Lines of text per slot, and the facade's line above them.
  static constexpr int kLinesPerSlot = 5;
};

}  // namespace Examples
