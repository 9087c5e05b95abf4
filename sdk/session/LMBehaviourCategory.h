#pragma once
// The SDK's own behaviours under one engine behaviour category (Vexo::BehaviourCategory), so a
// profiler tells the SDK's share of a frame from the app's. The list of types is in the .cpp: a
// behaviour type added to the SDK joins it there.
namespace LMKernal {

inline constexpr int kSdkBehaviourCategory = 1;

// Sets the category of every behaviour type of the SDK. Idempotent; any thread.
void RegisterBehaviourCategory();

}  // namespace LMKernal
