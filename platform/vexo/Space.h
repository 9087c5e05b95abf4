#pragma once

namespace Vexo {

enum class Space : int { World = 0, Self = 1 };

}  // namespace Vexo
