#pragma once
// The parameterless callback of a button listener. It has an identity (see Delegate), so the
// handle used to add a listener removes it again.
#include "base/Delegate.h"

namespace LMKernal {

using ButtonAction = Delegate<>;

}  // namespace LMKernal
