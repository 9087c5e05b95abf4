#pragma once
// The SDK's native records have exactly the layout of the glasses library's C records; these
// copies move them across the boundary without aliasing tricks.
#include <bit>
#include <cstddef>

#include "base/LMDistortionParams.h"
#include "base/NativeFov4f.h"
#include "base/NativeMat3f.h"
#include "base/NativeMat4f.h"
#include "base/NativeResolution.h"
#include "base/NativeVector2f.h"
#include "base/NativeVector3f.h"
#include "base/NativeVector4f.h"
#include "lm_api.h"

namespace LMKernal {

static_assert(sizeof(NativeVector2f) == sizeof(LMApiVector2f));
static_assert(sizeof(NativeVector3f) == sizeof(LMApiVector3f));
static_assert(sizeof(NativeVector4f) == sizeof(LMApiVector4f));
static_assert(sizeof(NativeMat3f) == sizeof(LMApiMat3f));
static_assert(sizeof(NativeMat4f) == sizeof(LMApiMat4f));
static_assert(sizeof(NativeFov4f) == sizeof(LMApiFov4f));
static_assert(sizeof(NativeResolution) == sizeof(LMApiResolution));
static_assert(sizeof(LMDistortionParams) == sizeof(LMApiDistortionParams));
static_assert(offsetof(NativeVector3f, Z) == offsetof(LMApiVector3f, Z));
static_assert(offsetof(NativeVector4f, W) == offsetof(LMApiVector4f, W));
static_assert(offsetof(NativeMat3f, column2) == offsetof(LMApiMat3f, column2));
static_assert(offsetof(NativeMat4f, column1) == offsetof(LMApiMat4f, column1));
static_assert(offsetof(NativeMat4f, column3) == offsetof(LMApiMat4f, column3));
static_assert(offsetof(NativeFov4f, top_tan) == offsetof(LMApiFov4f, top_tan));
static_assert(offsetof(NativeFov4f, bottom_tan) == offsetof(LMApiFov4f, bottom_tan));
static_assert(offsetof(NativeResolution, height) == offsetof(LMApiResolution, height));
static_assert(offsetof(LMDistortionParams, distortParams1) == offsetof(LMApiDistortionParams, distortParams1));
static_assert(offsetof(LMDistortionParams, distortParams7) == offsetof(LMApiDistortionParams, distortParams7));

// The library's copy of a matrix.
inline LMApiMat4f ToApi(const NativeMat4f& m) { return std::bit_cast<LMApiMat4f>(m); }
// The library's copy of a 3-vector.
inline LMApiVector3f ToApi(const NativeVector3f& v) { return std::bit_cast<LMApiVector3f>(v); }
// The SDK's copy of the library's matrix.
inline NativeMat4f FromApi(const LMApiMat4f& m) { return std::bit_cast<NativeMat4f>(m); }
// The SDK's copy of the library's 3x3 matrix.
inline NativeMat3f FromApi(const LMApiMat3f& m) { return std::bit_cast<NativeMat3f>(m); }
// The SDK's copy of the library's 3-vector.
inline NativeVector3f FromApi(const LMApiVector3f& v) { return std::bit_cast<NativeVector3f>(v); }
// The SDK's copy of the library's field of view.
inline NativeFov4f FromApi(const LMApiFov4f& f) { return std::bit_cast<NativeFov4f>(f); }
// The SDK's copy of the library's resolution.
inline NativeResolution FromApi(const LMApiResolution& r) { return std::bit_cast<NativeResolution>(r); }
// The SDK's copy of the library's distortion parameters.
inline LMDistortionParams FromApi(const LMApiDistortionParams& d) { return std::bit_cast<LMDistortionParams>(d); }

}  // namespace LMKernal
