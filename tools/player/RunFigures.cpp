/*
 * Turns frame statistics, the session state and the library's handle counts into JSON or text.
 * Nothing is kept between calls: the frame figures come from the argument, the other two are asked
 * for afresh each time.
 */
#include "RunFigures.h"

#include "lm_sim.h"
#include "session/LMSessionManager.h"

namespace Player {

// The keys come out in the order they are set here, since ordered_json keeps insertion order; only
// the frame time carries a maximum.
nlohmann::ordered_json FrameFiguresJson(const FrameStats::Figures& f) {
  nlohmann::ordered_json s;
  s["frames"] = f.frames;
  s["frame_ms"] = {{"p50", f.frameMs.p50}, {"p99", f.frameMs.p99}, {"max", f.frameMs.max}};
  s["sdk_main_thread_us"] = {{"p50", f.sdkUs.p50}, {"p99", f.sdkUs.p99}};
  s["engine_update_us"] = {{"p50", f.engineUs.p50}, {"p99", f.engineUs.p99}};
  return s;
}

std::string SessionStateName() { return LMKernal::ToString(LMKernal::LMSessionManager::Instance().SessionState()); }

nlohmann::ordered_json LiveHandleCounts() {
  // A kind without a row here gets no entry of its own.
  static const std::pair<LMSimHandleKind, const char*> kinds[] = {{LM_SIM_HANDLE_GLASSES_CONTROL, "glasses_control"},
                                                                  {LM_SIM_HANDLE_TRACKING, "tracking"},
                                                                  {LM_SIM_HANDLE_HEAD_TRACKING, "head_tracking"},
                                                                  {LM_SIM_HANDLE_TRACKING_POSE, "tracking_pose"},
                                                                  {LM_SIM_HANDLE_RENDERING, "rendering"},
                                                                  {LM_SIM_HANDLE_FRAME, "frame"},
                                                                  {LM_SIM_HANDLE_CONTROLLER, "controller"},
                                                                  {LM_SIM_HANDLE_CONTROLLER_STATE, "controller_state"},
                                                                  {LM_SIM_HANDLE_RGB_CAMERA, "rgb_camera"},
                                                                  {LM_SIM_HANDLE_RGB_CAMERA_IMAGE, "rgb_camera_image"}};
  nlohmann::ordered_json counts;
  for (const auto& [kind, name] : kinds) counts[name] = LMSimGetLiveHandleCount(kind);
  // Kind 0 gives the figure stored as the total. Each count is a separate call, so handles opened
  // or closed in between can make the total differ from the sum.
  counts["total"] = LMSimGetLiveHandleCount(0);
  return counts;
}

}  // namespace Player
