#pragma once
// Turns the raw touch and click data of one controller kind into logical buttons with their
// edges, rewriting the record's button and touch fields in place.
#include "input/ClassType.h"

namespace LMKernal {

class ControllerState;

class IControllerStateParser {
 public:
  virtual ~IControllerStateParser() = default;
  // Rewrites the record's touch and button fields from its raw data.
  virtual void ParserControllerState(ControllerState& state) = 0;
};

using ControllerStateParserType = ClassType<IControllerStateParser>;

}  // namespace LMKernal
