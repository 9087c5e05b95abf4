#pragma once
// All of the engine's value types in one include.
#include "vexo/Color.h"
#include "vexo/Color32.h"
#include "vexo/Mathf.h"
#include "vexo/Matrix4x4.h"
#include "vexo/Plane.h"
#include "vexo/Pose.h"
#include "vexo/Quaternion.h"
#include "vexo/Ray.h"
#include "vexo/Rect.h"
#include "vexo/Vector2.h"
#include "vexo/Vector3.h"
#include "vexo/Vector4.h"
