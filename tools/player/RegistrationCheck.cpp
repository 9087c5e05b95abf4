/*
 * Measures registration in two places: a listener on composed capture frames projects the known
 * world points through the capture chain, and a call after each engine frame compares tracked
 * images with their posters. Both add to figures under one mutex, which the summary also takes, so
 * it can be built while the run goes on. Install has to come first for the capture half; the image
 * half needs no listener.
 */
#include "RegistrationCheck.h"

#include <cmath>

#include "base/ConversionUtility.h"
#include "base/NativeApiRecords.h"
#include "lm_sim.h"
#include "record/ExtraFrameBlender.h"
#include "trackable/LMTrackable.h"
#include "trackable/LMTrackableImageSubsystem.h"
#include "trackable/LMTrackableManager.h"
#include "tracking/ITrackingContext.h"
#include "tracking/LMFrame.h"
#include "vexo/Vector4.h"

namespace Player {

// Anything the simulator refuses to give is skipped, so the list can be shorter than the two
// counts suggest, or empty.
std::vector<WorldPoint> KnownWorldPoints() {
  std::vector<WorldPoint> points;
  const int32_t posters = LMSimGetWorldPosterCount();
  for (int32_t i = 0; i < posters; ++i) {
    LMSimPosterTruth poster{};
    if (LMSimGetWorldPoster(i, LM_SIM_POSE_TRACKED, &poster) != LM_SUCCESS) continue;
    for (const LMApiVector3f& c : poster.corners) points.push_back({c});
  }
  const int32_t corners = LMSimGetWorldCornerCount();
  for (int32_t i = 0; i < corners; ++i) {
    LMApiVector3f p{};
    if (LMSimGetWorldCorner(i, LM_SIM_POSE_TRACKED, &p) == LM_SUCCESS) points.push_back({p});
  }
  return points;
}

std::vector<double> RegistrationErrors(const LMKernal::CaptureFrameView& view, uint64_t timeStamp,
                                       const Vexo::Matrix4x4& engineFromNative, const std::vector<WorldPoint>& points) {
  std::vector<double> errors;
  for (const WorldPoint& p : points) {
    LMSimPointProjection truth{};
    if (LMSimProjectWorldPoint(timeStamp, LM_SIM_POSE_TRACKED, &p.native, &truth) != LM_SUCCESS) continue;
    if (!truth.in_front || !truth.in_image) continue;
    const Vexo::Vector3 engine =
        LMKernal::ConversionUtility::ConvertPosition(Vexo::Vector3(p.native.X, p.native.Y, p.native.Z));
    // The fourth component is 1 so that the matrix's translation moves the point as well as its
    // rotation.
    const Vexo::Vector4 world = engineFromNative * Vexo::Vector4(engine, 1.0f);
    Vexo::Vector2 pixel;
    double error = 1e9;  // a point the chain cannot place at all is as far off as can be
    // Drawn at (100, 200) and placed at (103, 204), a point is hypot(3, 4) = 5 pixels off.
    if (view.Project(Vexo::Vector3(world), pixel))
      error = std::hypot(double(pixel.x) - truth.pixel.X, double(pixel.y) - truth.pixel.Y);
    errors.push_back(error);
  }
  return errors;
}

void RegistrationCheck::Install() {
  if (m_Installed) return;
  LMKernal::ExtraFrameBlender::OnFrameComposed().Add({this, &RegistrationCheck::OnFrame});
  m_Installed = true;
}

void RegistrationCheck::Remove() {
  if (!m_Installed) return;
  // The pair must equal the one given to Add for the listener to be found. It holds this object's
  // address, so removal has to come before the object goes.
  LMKernal::ExtraFrameBlender::OnFrameComposed().Remove({this, &RegistrationCheck::OnFrame});
  m_Installed = false;
}

void RegistrationCheck::OnFrame(const LMKernal::CaptureFrameView& view) {
  if (view.mode != LMKernal::BlendMode::Blend || !view.lens.IsValid()) return;
  // Leaving before the points are read matters: they are read once, and a read without a world
  // would keep an empty list for the rest of the run.
  if (LMSimGetWorldCornerCount() <= 0 && LMSimGetWorldPosterCount() <= 0) return;  // no world
  if (!m_PointsRead) {
    m_Points = KnownWorldPoints();
    m_PointsRead = true;
  }
  const Vexo::Matrix4x4 engineFromNative = LMKernal::LMFrame::GetWorldMatrixFromVexoToNative();
  const std::vector<double> errors = RegistrationErrors(view, view.timeStamp, engineFromNative, m_Points);
  if (errors.empty()) return;
  // The projections above ran without the lock, so a summary on another thread waits only for the
  // adding.
  std::lock_guard lock(m_Mutex);
  ++m_Frames;
  if (view.lensApplied) ++m_LensFrames;
  for (double e : errors) m_Pixels.Add(e);
}

void RegistrationCheck::AfterFrame() {
  // The images tracked now, each against the poster it was found on (native poses both). The
  // collection is walked, not queried, so the app's "new since the last query" stays its own.
  LMKernal::LMTrackableManager* manager = LMKernal::ITrackingContext::Current().TrackableFactory();
  LMKernal::LMTrackableImageSubsystem* images = manager ? manager->TrackableImageSubsystem() : nullptr;
  if (!images) return;
  std::lock_guard lock(m_Mutex);
  images->Trackables().ForEach([this](const LMKernal::LMTrackableImage* image) {
    if (image->State() != LMKernal::TrackableState::TRACKING) return;
    LMApiMat4f truth{};
    if (LMSimGetTrackableTruthPose(image->Id(), LM_SIM_POSE_TRACKED, &truth) != LM_SUCCESS) return;
    const PoseError e = ComparePoses(LMKernal::ToApi(image->NativePose()), truth);
    // Keyed by name, so images that share a name share one entry.
    ImageError& entry = m_Images[image->Name()];
    ++entry.samples;
    entry.last = e;
    // The two maxima are kept apart and may come from different samples.
    entry.max.meters = std::max(entry.max.meters, e.meters);
    entry.max.degrees = std::max(entry.max.degrees, e.degrees);
  });
}

nlohmann::ordered_json RegistrationCheck::SummaryEntry() const {
  std::lock_guard lock(m_Mutex);
  if (m_Frames == 0 && m_Images.empty()) return nullptr;
  nlohmann::ordered_json images = nlohmann::ordered_json::array();
  for (const auto& [name, e] : m_Images)
    images.push_back({{"name", name},
                      {"samples", e.samples},
                      {"max_m", e.max.meters},
                      {"max_deg", e.max.degrees},
                      {"last_m", e.last.meters},
                      {"last_deg", e.last.degrees}});
  // With tracked images but no blended frame measured, "error_px" is null rather than zeros that
  // would read as a perfect result.
  return {{"frames", m_Frames},
          {"lens_frames", m_LensFrames},
          {"points", m_Pixels.Count()},
          {"error_px", m_Pixels.Count() ? nlohmann::ordered_json{{"p50", m_Pixels.Percentile(50)},
                                                                 {"p99", m_Pixels.Percentile(99)},
                                                                 {"max", m_Pixels.Max()}}
                                        : nlohmann::ordered_json(nullptr)},
          {"images", std::move(images)}};
}

}  // namespace Player
