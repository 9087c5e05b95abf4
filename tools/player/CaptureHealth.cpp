/*
 * Reads the camera's and the encoder's counters and turns them into summary text: one sentence per
 * problem, plus a JSON object of the stream figures. An empty list or a JSON null means there is
 * nothing to tell. Each function takes its own reading and keeps nothing between calls, so two
 * calls made while capture runs can give different figures.
 */
#include "CaptureHealth.h"

#include <fmt/format.h>

#include "camera/CameraProxyFactory.h"
#include "camera/LMRgbCamera.h"
#include "camera/NativeCameraProxy.h"
#include "record/NativeEncoder.h"

namespace Player {

std::vector<std::string> CameraProblems() {
  std::vector<std::string> p;
  std::shared_ptr<LMKernal::NativeCameraProxy> proxy =
      LMKernal::CameraProxyFactory::GetInstance(LMKernal::LMRgbCamera::ID);
  if (!proxy) return p;
  if (const int n = proxy->StartFailureCount())
    p.push_back(fmt::format("the camera did not start ({} failed start{}, the last: {})", n, n == 1 ? "" : "s",
                            proxy->LastStartFailure()));
  if (const uint64_t n = proxy->UnreadableFrameCount())
    p.push_back(fmt::format("{} camera image{} dropped: the glasses library gave no size", n, n == 1 ? "" : "s"));
  // Images the app never took (the queue was full): beyond a few in a hundred the user sees the
  // camera stutter.
  const uint64_t received = proxy->ReceivedFrameCount(), dropped = proxy->DroppedFrameCount();
  // Compares in whole numbers, without dividing: with the limit at 2, 2 of 100 gives 200 > 200 and
  // is not named, while 3 of 100 gives 300 > 200 and is. The test for received also keeps the
  // percentage below from dividing by zero.
  if (received > 0 && dropped * 100 > received * kMaxDroppedCameraPercent)
    p.push_back(
        fmt::format("{} of {} camera images dropped ({:.1f} %): the app took them more slowly than the "
                    "camera gave them",
                    dropped, received, 100.0 * double(dropped) / double(received)));
  return p;
}

nlohmann::ordered_json StreamEntry() {
  const LMKernal::StreamHealth h = LMKernal::NativeEncoder::Streams();
  if (h.streams == 0) return nullptr;
  return {{"streams", h.streams},  {"losses", h.losses},   {"reconnects", h.reconnects}, {"frames_lost", h.framesLost},
          {"down_at_end", h.down}, {"given_up", h.failed}, {"last_event", h.last}};
}

std::vector<std::string> StreamProblems() {
  const LMKernal::StreamHealth h = LMKernal::NativeEncoder::Streams();
  // A stream that was lost but came back is not a problem here; its losses still show in
  // StreamEntry.
  if (!h.down) return {};
  return {fmt::format("the stream was lost and not back at the end ({} loss{}, {} reconnect{}, {} frames lost{})",
                      h.losses, h.losses == 1 ? "" : "es", h.reconnects, h.reconnects == 1 ? "" : "s", h.framesLost,
                      h.failed ? ", given up" : "")};
}

}  // namespace Player
