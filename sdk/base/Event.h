#pragma once
// Multicast event: subscribers run in the order they were added; the same delegate may be added
// more than once; Remove takes away the last matching one. The subscriber list is immutable and
// replaced by compare-and-swap, so Add/Remove/Invoke are safe from any thread without a lock,
// and Invoke runs over a snapshot (a subscriber added or removed during Invoke takes effect at
// the next Invoke). Invoke itself does not allocate. An exception from a subscriber stops the
// invocation and reaches the caller. Replaced lists are freed once no reader is inside.
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "base/Delegate.h"

namespace LMKernal {

template <class... Args>
class Event {
 public:
  // The subscribers' type.
  using DelegateType = Delegate<Args...>;

  constexpr Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  ~Event() {
    delete m_List.load();
    for (const List* l : m_Retired) delete l;
  }

  // Adding an empty delegate does nothing.
  void Add(DelegateType d) {
    if (!d) return;
    ReadGuard guard(*this);
    const List* current = m_List.load();
    std::unique_ptr<List> next;
    do {
      next = current ? std::make_unique<List>(*current) : std::make_unique<List>();
      next->push_back(d);
    } while (!m_List.compare_exchange_weak(current, next.get()));
    next.release();
    Retire(current);
  }

  // Removes the last subscriber equal to d; false when there is none.
  bool Remove(const DelegateType& d) {
    ReadGuard guard(*this);
    const List* current = m_List.load();
    std::unique_ptr<List> next;
    do {
      if (!current) return false;
      size_t end = current->size();
      while (end > 0 && !((*current)[end - 1] == d)) --end;
      if (end == 0) return false;
      const size_t pos = end - 1;
      next.reset();
      if (current->size() > 1) {
        next = std::make_unique<List>();
        next->reserve(current->size() - 1);
        for (size_t j = 0; j < current->size(); ++j)
          if (j != pos) next->push_back((*current)[j]);
      }
    } while (!m_List.compare_exchange_weak(current, next.get()));
    next.release();
    Retire(current);
    return true;
  }

  // Adds a subscriber, as Add.
  Event& operator+=(DelegateType d) {
    Add(std::move(d));
    return *this;
  }
  // Removes the last equal subscriber, as Remove.
  Event& operator-=(const DelegateType& d) {
    Remove(d);
    return *this;
  }

  // Calls every subscriber with the arguments, in order.
  void Invoke(Args... args) const {
    ReadGuard guard(*this);
    const List* list = m_List.load();
    if (!list) return;
    for (const DelegateType& d : *list) d(args...);
  }
  // Calls every subscriber, as Invoke.
  void operator()(Args... args) const { Invoke(args...); }

  // Whether there is no subscriber.
  bool Empty() const { return m_List.load() == nullptr; }
  // Number of subscribers.
  size_t Count() const {
    ReadGuard guard(*this);
    const List* list = m_List.load();
    return list ? list->size() : 0;
  }
  // Removes every subscriber.
  void Clear() {
    ReadGuard guard(*this);
    Retire(m_List.exchange(nullptr));
  }

 private:
  using List = std::vector<DelegateType>;

  // Lists are freed only when no reader (Invoke, or a writer copying the list) is inside: a
  // reader counts itself in before it loads the list pointer, and a list is retired only after
  // it was unlinked, so a count of zero seen after retiring means nobody still holds it. All
  // operations here are sequentially consistent, which that argument needs.
  struct ReadGuard {
    explicit ReadGuard(const Event& e) : event(e) { event.m_Readers.fetch_add(1); }
    ~ReadGuard() {
      if (event.m_Readers.fetch_sub(1) == 1) event.Reclaim();
    }
    const Event& event;
  };

  void Retire(const List* old) const {
    if (!old) return;
    std::lock_guard lock(m_RetiredMutex);
    m_Retired.push_back(old);
    m_RetiredCount.fetch_add(1);
  }

  // The common case (nothing retired) costs one atomic read: a plain Invoke takes no lock.
  void Reclaim() const {
    if (m_RetiredCount.load() == 0) return;
    std::vector<const List*> dead;
    {
      std::lock_guard lock(m_RetiredMutex);
      if (m_Retired.empty() || m_Readers.load() != 0) return;
      dead.swap(m_Retired);
      m_RetiredCount.store(0);
    }
    for (const List* l : dead) delete l;
  }

  std::atomic<const List*> m_List{nullptr};  // immutable once published; null when empty
  mutable std::atomic<int> m_Readers{0};
  mutable std::mutex m_RetiredMutex;  // guards only the lists waiting to be freed
  mutable std::vector<const List*> m_Retired;
  mutable std::atomic<size_t> m_RetiredCount{0};
};

}  // namespace LMKernal
