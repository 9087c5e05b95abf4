#pragma once
// The capture rig of a video session.
#include <string>

#include "record/CaptureBehaviourBase.h"

namespace LMKernal {

class LMRecordBehaviour : public CaptureBehaviourBase {
 public:
  // The output (file path, "rtmp://..." or "rtp://...") of the session's video encoder.
  void SetOutPutPath(const std::string& path);
};

}  // namespace LMKernal
