/* Built as C99: the glasses headers must be usable from C. */
#include "lm_api.h"
#include "lm_sim.h"

int lm_api_c_header_check(void);

/* Calls through the C declarations; 0 when a created and destroyed tracking
 * object behaved as the handle convention says. */
int lm_api_c_header_check(void) {
    uint64_t handle = LMHANDLENULL;
    LMApiMat4f pose;
    if (LMTrackingCreate(&handle) != LM_SUCCESS || handle == LMHANDLENULL) return 1;
    if (LMTrackingPoseGetPose(handle, LMHANDLENULL, &pose) != LM_INVALID_ARGUMENT) return 2;
    if (LMTrackingDestroy(handle) != LM_SUCCESS) return 3;
    if (LMTrackingDestroy(handle) != LM_INVALID_ARGUMENT) return 4;
    return sizeof(LMApiMat4f) == 64 && sizeof(LMApiDistortionParams) == 32 ? 0 : 5;
}
