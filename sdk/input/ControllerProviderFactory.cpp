/*
 * Looks providers up by type in one process-wide list and builds a missing one with the given
 * states. The default route simply asks for LMControllerProvider through the same lookup.
 */
#include "input/ControllerProviderFactory.h"

#include "input/LMControllerProvider.h"

namespace LMKernal {

std::vector<ControllerProviderFactory::Entry>& ControllerProviderFactory::m_ControllerProviderDict() {
  static std::vector<Entry> dict;
  return dict;
}

ControllerProviderType ControllerProviderFactory::controllerProviderType() {
  return ControllerProviderType::Of<LMControllerProvider>();
}

ControllerProviderBase* ControllerProviderFactory::GetOrCreateControllerProvider(ControllerProviderType providerType,
                                                                                 ControllerStates& states) {
  if (!providerType) return nullptr;
  auto& dict = m_ControllerProviderDict();
  for (Entry& e : dict) {
    // On a cache hit `states` is ignored: the provider stays bound to the records it was built
    // with.
    if (e.type == providerType) return e.provider.get();
  }
  std::unique_ptr<ControllerProviderBase> provider = providerType.Create(states);
  if (!provider) return nullptr;
  // The list owns the provider through a unique_ptr, so pointers handed out earlier stay valid
  // when the vector grows.
  dict.push_back(Entry{providerType, std::move(provider)});
  return dict.back().provider.get();
}

ControllerProviderBase* ControllerProviderFactory::CreateControllerProvider(ControllerStates& states) {
  return GetOrCreateControllerProvider(controllerProviderType(), states);
}

}  // namespace LMKernal
