/* A C program of its own on the installed lm_api, found through pkg-config. */
#include <stdio.h>

#include "lm_sim.h"

int main(void) {
  if (LMSimConfigure("{\"clock\": \"manual\"}") != LM_SUCCESS) return 1;
  if (LMSimAdvanceTimeNanos(5) != LM_SUCCESS || LMSimGetTimeNanos() != 5) return 1;
  printf("c_app: lm_api answers\n");
  return 0;
}
