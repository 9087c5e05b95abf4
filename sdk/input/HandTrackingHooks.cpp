/*
 * Keeps one process-wide set of hooks, built on first use so that Set works even during static
 * initialisation.
 */
#include "input/HandTrackingHooks.h"

#include <utility>

namespace LMKernal {

namespace {

HandTrackingHooks& Hooks() {
  static HandTrackingHooks hooks;
  return hooks;
}

}  // namespace

void HandTrackingHooks::Set(HandTrackingHooks hooks) { Hooks() = std::move(hooks); }

const HandTrackingHooks& HandTrackingHooks::Get() { return Hooks(); }

}  // namespace LMKernal
