/*
 * Prints where the simulator places an orbiting head after its manually driven clock advances by
 * half a second.
 */
#include <stdio.h>
#include "lm_sim.h"

int main(void) {
  LMSimConfigure("{\"clock\": \"manual\", \"head\": {\"type\": \"orbit\", \"radius\": 1}}");
  LMSimAdvanceTimeNanos(500000000);
  LMApiMat4f head;
  LMSimGetHeadTruthPose(LMSimGetTimeNanos(), LM_SIM_POSE_MODEL, &head);
  printf("head at (%.2f, %.2f, %.2f)\n", head.column3.X, head.column3.Y, head.column3.Z);
  return 0;
}
