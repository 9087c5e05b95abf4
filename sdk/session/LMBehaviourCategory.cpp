/*
 * Puts the SDK's behaviour types into one engine category. RegisterBehaviourCategory hands its
 * type list to SetAll, which makes one BehaviourCategory::Set call per type with the same category
 * number. No state is kept here, and a type left off the list is not touched.
 */
#include "session/LMBehaviourCategory.h"

#include "session/LMGlassesInitErrorTip.h"
#include "core/LMKernalUpdater.h"
#include "session/LMNotificationListener.h"
#include "session/LMSessionBehaviour.h"
#include "core/MainThreadDispather.h"
#include "input/ControllerAnchorsHelper.h"
#include "input/ControllerButtonEventLogger.h"
#include "input/ControllerVisualManager.h"
#include "input/LMInput.h"
#include "pointer/CanvasRaycastTarget.h"
#include "pointer/EventCameraRaycaster.h"
#include "pointer/LMButton.h"
#include "pointer/LMInputModule.h"
#include "pointer/LMLaserReticle.h"
#include "pointer/LMLaserVisual.h"
#include "pointer/LMMultScrPointerRaycaster.h"
#include "pointer/LMPointerRaycaster.h"
#include "pointer/LMPointerRig.h"
#include "record/AudioRecordTool.h"
#include "record/LMBackGroundRender.h"
#include "record/LMCameraInitializer.h"
#include "record/LMCaptureBehaviour.h"
#include "record/LMPreviewer.h"
#include "record/LMRecordBehaviour.h"
#include "rendering/LMRenderer.h"
#include "rendering/LMVirtualDisplayer.h"
#include "tracking/LMHMDPoseTracker.h"
#include "vexo/BehaviourCategory.h"

namespace LMKernal {
namespace {

// The comma fold makes the calls in list order, and an empty list compiles to nothing: SetAll<A,
// B>() becomes Set<A>(1), then Set<B>(1).
template <class... Types>
void SetAll() {
  (Vexo::BehaviourCategory::Set<Types>(kSdkBehaviourCategory), ...);
}

}  // namespace

void RegisterBehaviourCategory() {
  // A new behaviour needs both its include above and its name in this list.
  SetAll<LMGlassesInitErrorTip, LMKernalUpdater, LMNotificationListener, LMSessionBehaviour, MainThreadDispather,
         ControllerAnchorsHelper, ControllerButtonEventLogger, ControllerVisualManager, LMInput, CanvasRaycastTarget,
         EventCameraRaycaster, LMButton, LMInputModule, LMLaserReticle, LMLaserVisual, LMMultScrPointerRaycaster,
         LMPointerRaycaster, LMPointerRig, AudioRecordTool, LMBackGroundRender, LMCameraInitializer, LMCaptureBehaviour,
         LMPreviewer, LMRecordBehaviour, LMRenderer, LMVirtualDisplayer, LMHMDPoseTracker>();
}

}  // namespace LMKernal
