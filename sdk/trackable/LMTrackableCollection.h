#pragma once
// The trackables one subsystem knows, kept up to date from one native list: each frame the list
// is queried for what changed (UPDATED): a new id is added, a changed one updated in place, a
// STOPPED one removed. The objects live until removed, so the pointers handed out stay valid
// that long. Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "base/Event.h"
#include "trackable/LMTrackable.h"
#include "trackable/LMTrackableQueryFilter.h"
#include "trackable/NativeTrackable.h"

namespace LMKernal {

template <class T>
class LMTrackableCollection {
 public:
  // Type of the native query: LM_TRACKABLE_TYPE_PLANE, _IMAGE, or 0 for both.
  explicit LMTrackableCollection(int32_t nativeType) : m_NativeType(nativeType) {}

  using EventType = Event<T*>;

  Event<T*> OnAdded;
  Event<T*> OnUpdated;
  // The trackable is still valid during the event and destroyed after it.
  Event<T*> OnRemoved;

  void Update(NativeTrackable& native) {
    if (m_List == 0) m_List = native.CreateList();
    if (!native.QueryList(m_List, m_NativeType, NativeTrackable::Query::Updated)) return;
    const int32_t size = native.ListSize(m_List);
    for (int32_t i = 0; i < size; ++i) {
      std::unique_ptr<LMTrackable> read = native.ReadItem(m_List, i);
      T* fresh = dynamic_cast<T*>(read.get());
      if (fresh == nullptr) continue;
      auto it = m_Items.find(fresh->Id());
      if (it == m_Items.end()) {
        // Found and stopped between two frames: nothing to tell.
        if (fresh->State() == TrackableState::STOPPED) continue;
        T* added =
            m_Items.emplace(fresh->Id(), std::unique_ptr<T>(static_cast<T*>(read.release()))).first->second.get();
        OnAdded.Invoke(added);
      } else if (fresh->State() == TrackableState::STOPPED) {
        std::unique_ptr<T> gone = std::move(it->second);
        m_Items.erase(it);
        m_Reported.erase(gone->Id());
        gone->CopyFrom(*fresh);
        OnRemoved.Invoke(gone.get());
      } else {
        it->second->CopyFrom(*fresh);
        it->second->MarkUpdated();
        OnUpdated.Invoke(it->second.get());
      }
    }
  }

  // Removes everything (with removed events) and lets the native list go.
  void Clear(NativeTrackable* native) {
    std::map<uint64_t, std::unique_ptr<T>> items;
    items.swap(m_Items);
    m_Reported.clear();
    for (auto& [id, item] : items) OnRemoved.Invoke(item.get());
    if (native != nullptr) native->DestroyList(m_List);
    m_List = 0;
  }

  // All the trackables, or those not handed out by an earlier query.
  void Get(std::vector<T*>& out, LMTrackableQueryFilter filter) {
    for (auto& [id, item] : m_Items) {
      const bool isNew = m_Reported.insert(id).second;
      if (filter == LMTrackableQueryFilter::All || isNew) out.push_back(item.get());
    }
  }

  T* Find(uint64_t id) const {
    auto it = m_Items.find(id);
    return it == m_Items.end() ? nullptr : it->second.get();
  }

  size_t Count() const { return m_Items.size(); }

  template <typename F>
  void ForEach(F&& f) const {
    for (const auto& [id, item] : m_Items) f(item.get());
  }

 private:
  const int32_t m_NativeType;
  uint64_t m_List = 0;
  std::map<uint64_t, std::unique_ptr<T>> m_Items;
  std::set<uint64_t> m_Reported;
};

}  // namespace LMKernal
