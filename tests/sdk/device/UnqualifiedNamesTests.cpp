// An app that writes `using namespace LMKernal;` and includes the simulator's C header names the
// SDK's enums without qualification: none of the C header's names may clash with them. This file
// fails to compile when one does; its values are those the SDK casts across the boundary.
#include "base/LMDeviceType.h"
#include "base/LMDistortionParams.h"
#include "lm_sim.h"
#include "rendering/FrameInfo.h"
#include "rendering/NativeRenderring.h"

using namespace LMKernal;

static_assert(int32_t(LMDeviceType::KelvraOne) == LM_DEVICE_TYPE_KELVRA_ONE);
static_assert(int32_t(LMDeviceType::KelvraTwo) == LM_DEVICE_TYPE_KELVRA_TWO);
static_assert(int32_t(LMCameraModel::LM_CAMERA_MODEL_FISHEYE) == LM_CAMERA_MODEL_FISHEYE);
static_assert(int32_t(LMFrameFlags::LM_FRAME_CHANGED_FOCUS_PLANE) == LM_FRAME_CHANGED_FOCUS_PLANE);
static_assert(int32_t(LMTextureType::LM_TEXTURE_2D_ARRAY) == LM_TEXTURE_2D_ARRAY);
static_assert(int32_t(LMRenderingFlags::LM_RENDERING_FLAGS_MULTI_THREAD) == LM_RENDERING_FLAGS_MULTI_THREAD);
