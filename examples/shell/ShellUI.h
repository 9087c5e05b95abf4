#pragma once
// Small builders for the shell's world-space panels: a canvas a given size in metres, labels and
// buttons on it. Sizes and positions are in canvas units (1 unit = `metresPerUnit` metres).
#include <string>

#include "vexo/Color.h"
#include "vexo/Vector2.h"

namespace Vexo {
class Button;
class Canvas;
class GameObject;
class Text;
class Transform;
}  // namespace Vexo

namespace Examples::ShellUI {

inline constexpr float kMetresPerUnit = 0.001f;  // panels are laid out in millimetres

// A canvas object (with its graphic raycaster and a backdrop image) under `parent` (may be null),
// `size` units wide and high, at a local position in metres.
Vexo::Canvas* MakePanel(const std::string& name, Vexo::Transform* parent, Vexo::Vector2 size,
                        Vexo::Color backdrop = Vexo::Color(0.08f, 0.1f, 0.16f, 0.85f));
Vexo::Text* MakeLabel(const std::string& name, Vexo::GameObject* parent, const std::string& text, Vexo::Vector2 size,
                      Vexo::Vector2 position, float fontSize = 40, Vexo::Color color = Vexo::Color::white());
Vexo::Button* MakeButton(const std::string& name, Vexo::GameObject* parent, const std::string& label,
                         Vexo::Vector2 size, Vexo::Vector2 position,
                         Vexo::Color color = Vexo::Color(0.2f, 0.45f, 0.85f, 1));

}  // namespace Examples::ShellUI
