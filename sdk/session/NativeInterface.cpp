// The holder's wrappers come from tracking, trackable and rendering: it is made here, above them.
#include "core/NativeInterface.h"

#include "rendering/NativeRenderring.h"
#include "trackable/NativeConfigration.h"
#include "trackable/NativePlane.h"
#include "trackable/NativeTrackable.h"
#include "trackable/NativeTrackableImage.h"
#include "tracking/NativeHeadTracking.h"
#include "tracking/NativeTracking.h"

namespace LMKernal {

// Each wrapper gets `this` while the holder is still being built, so a wrapper's constructor may
// keep the pointer but must not reach a sibling through it. Members are initialised in the order
// the class declares them, whatever the order of this list.
NativeInterface::NativeInterface()
    : m_HeadTracking(std::make_unique<LMKernal::NativeHeadTracking>(this)),
      m_Tracking(std::make_unique<LMKernal::NativeTracking>(this)),
      m_TrackableImage(std::make_unique<LMKernal::NativeTrackableImage>(this)),
      m_Plane(std::make_unique<LMKernal::NativePlane>(this)),
      m_Trackable(std::make_unique<LMKernal::NativeTrackable>(this)),
      m_Configration(std::make_unique<LMKernal::NativeConfigration>(this)),
      m_Renderring(std::make_unique<LMKernal::NativeRenderring>(this)) {}

// Defined here because deleting a wrapper needs its complete type, which the includes above
// supply.
NativeInterface::~NativeInterface() = default;

}  // namespace LMKernal
