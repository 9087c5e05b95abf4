// Head motion as a function of glasses time, in the model's world.
#pragma once

#include <cstdint>

#include "SimConfig.h"

namespace lmsim {

Pose HeadPoseAt(const HeadConfig& head, uint64_t t_ns);

}  // namespace lmsim
