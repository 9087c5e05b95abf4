#include "core/LMNativeError.h"

#include "core/StringUtility.h"

namespace LMKernal {

std::string LMNativeError::GetErrorMsg() const {
  return StringUtility::Format("Error Code-{0}: {1}", static_cast<int32_t>(m_Result), msg());
}

}  // namespace LMKernal
