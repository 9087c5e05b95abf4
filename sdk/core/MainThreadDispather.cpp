#include "core/MainThreadDispather.h"

#include <algorithm>
#include <exception>
#include <string>

#include "android/PermissionManager.h"
#include "core/LMDebugger.h"
#include "vexo/GameObject.h"
#include "vexo/Time.h"

namespace LMKernal {

std::atomic<bool> MainThreadDispather::m_Initialized{false};
std::atomic<std::thread::id> MainThreadDispather::m_ThreadId{std::thread::id()};
Vexo::Ref<MainThreadDispather> MainThreadDispather::m_Current;

namespace {

// Class-wide queues. The "running" lists keep their capacity, so a steady drain allocates nothing.
struct Queues {
  std::mutex actionsLock;
  std::vector<MainThreadDispather::Action> m_Actions;
  std::vector<MainThreadDispather::Action> running;
  std::atomic<bool> hasActions{false};

  std::mutex delayedLock;
  std::vector<MainThreadDispather::DelayedQueueItem> m_Delayed;
  std::vector<MainThreadDispather::DelayedQueueItem> dueDelayed;
  std::atomic<bool> hasDelayed{false};
};

Queues& Q() {
  static Queues* q = new Queues();  // lives until the process ends: other threads may still queue
  return *q;
}

void RunGuarded(const MainThreadDispather::Action& action) noexcept {
  try {
    if (action) action();
  } catch (const std::exception& e) {
    try {
      LMDebugger::Error(std::string("[MainThreadDispather] Run action error:") + e.what());
    } catch (...) {
    }
  } catch (...) {
    try {
      LMDebugger::Error("[MainThreadDispather] Run action error:unknown exception");
    } catch (...) {
    }
  }
}

}  // namespace

bool MainThreadDispather::HasMainThread() { return m_ThreadId.load() != std::thread::id(); }

bool MainThreadDispather::IsMainThread() { return m_ThreadId.load() == std::this_thread::get_id(); }

void MainThreadDispather::Initialize() {
  if (m_Initialized.load() && m_Current.Get() != nullptr) return;
  if (HasMainThread() && !IsMainThread()) return;
  if (MainThreadDispather* old = m_Current.Get()) Vexo::Object::DestroyImmediate(old->gameObject());
  Vexo::GameObject* go = Vexo::GameObject::Create("MainThreadDispather");
  go->SetHideFlags(Vexo::HideFlags::HideAndDontSave);
  Vexo::Object::DontDestroyOnLoad(go);
  m_Current = go->AddComponent<MainThreadDispather>();
  m_Initialized.store(true);
  m_ThreadId.store(std::this_thread::get_id());
  // The phone answers permission requests off the engine's thread; hand them to ours.
  Android::PermissionManager::SetDispatcher([](std::function<void()> answer) { QueueOnMainThread(std::move(answer)); });
}

MainThreadDispather* MainThreadDispather::Current() {
  if (!m_Initialized.load() || m_Current.Get() == nullptr) Initialize();
  return m_Current.Get();
}

void MainThreadDispather::QueueOnMainThread(Action action, float delay) {
  Queues& q = Q();
  if (delay != 0.0f) {
    DelayedQueueItem item;
    item.delay = delay;
    if (IsMainThread()) {
      item.time = Vexo::Time::time() + delay;
      item.timeKnown = true;
    }
    item.action = std::move(action);
    std::lock_guard<std::mutex> lock(q.delayedLock);
    q.m_Delayed.push_back(std::move(item));
    q.hasDelayed.store(true);
  } else {
    std::lock_guard<std::mutex> lock(q.actionsLock);
    q.m_Actions.push_back(std::move(action));
    q.hasActions.store(true);
  }
}

void MainThreadDispather::RunAsync(Action action) {
  std::thread([action = std::move(action)]() noexcept { RunGuarded(action); }).detach();
}

void MainThreadDispather::Drain() {
  Queues& q = Q();
  // Only what was queued when the drain began: actions added meanwhile (by an action, or by
  // another thread) wait for the next frame, so a busy producer cannot hold a frame for ever.
  if (q.hasActions.load()) {
    {
      std::lock_guard<std::mutex> lock(q.actionsLock);
      q.running.swap(q.m_Actions);
      q.hasActions.store(false);
    }
    for (const Action& a : q.running) RunGuarded(a);
    q.running.clear();
  }

  if (q.hasDelayed.load()) {
    const float now = Vexo::Time::time();
    {
      std::lock_guard<std::mutex> lock(q.delayedLock);
      auto keep = q.m_Delayed.begin();
      for (auto it = q.m_Delayed.begin(); it != q.m_Delayed.end(); ++it) {
        if (!it->timeKnown) {
          it->time = now + it->delay;
          it->timeKnown = true;
        }
        if (it->time <= now) {
          q.dueDelayed.push_back(std::move(*it));
        } else {
          if (keep != it) *keep = std::move(*it);
          ++keep;
        }
      }
      q.m_Delayed.erase(keep, q.m_Delayed.end());
      q.hasDelayed.store(!q.m_Delayed.empty());
    }
    // Due calls run by their due time; calls due at the same time keep the order they were queued.
    std::stable_sort(q.dueDelayed.begin(), q.dueDelayed.end(),
                     [](const DelayedQueueItem& a, const DelayedQueueItem& b) { return a.time < b.time; });
    for (const DelayedQueueItem& item : q.dueDelayed) RunGuarded(item.action);
    q.dueDelayed.clear();
  }
}

void MainThreadDispather::Update() { Drain(); }

void MainThreadDispather::OnDestroy() {
  if (m_Current.Get() == this || m_Current.Get() == nullptr) m_Initialized.store(false);
}

}  // namespace LMKernal
