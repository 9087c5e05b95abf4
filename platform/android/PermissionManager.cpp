/*
 * Simulates the phone's permission dialogs. A request is recorded and decided by policy at once,
 * but its answer is a closure that runs later, from Pump or through the dispatcher. All state sits
 * behind one mutex that is not recursive, so callbacks and the dispatcher run with it released and
 * may call back into the manager.
 */
#include "android/PermissionManager.h"

#include <exception>
#include <map>
#include <mutex>
#include <set>

#include "android/Log.h"
#include "android/MediaProjection.h"

namespace Android {
namespace {

struct State {
  std::mutex mutex;
  std::map<std::string, bool> policy;
  bool defaultGrant = true;
  bool screenCapture = true;
  std::set<std::string> granted;
  std::vector<std::string> requests;
  std::vector<std::function<void()>> queue;
  PermissionManager::Dispatcher dispatcher;
};

State& S() {
  static State* state = new State();  // never destroyed: answers may be queued during exit
  return *state;
}

// Queues under the lock, or hands to the dispatcher outside it (it may run the answer at once).
void Post(std::function<void()> answer) {
  State& s = S();
  PermissionManager::Dispatcher dispatcher;
  {
    std::lock_guard lock(s.mutex);
    if (!s.dispatcher) {
      s.queue.push_back(std::move(answer));
      return;
    }
    // Copied so that it can be called after the unlock, even if SetDispatcher replaces it
    // meanwhile.
    dispatcher = s.dispatcher;
  }
  dispatcher(std::move(answer));
}

}  // namespace

void PermissionManager::SetPolicy(const std::string& permission, bool grant) {
  std::lock_guard lock(S().mutex);
  S().policy[permission] = grant;
}

void PermissionManager::SetDefaultPolicy(bool grant) {
  std::lock_guard lock(S().mutex);
  S().defaultGrant = grant;
}

void PermissionManager::SetScreenCapturePolicy(bool approve) {
  std::lock_guard lock(S().mutex);
  S().screenCapture = approve;
}

// Looks at recorded grants, not at the policy: a permission the policy would grant still reads
// false until a request for it has been answered.
bool PermissionManager::CheckSelfPermission(const std::string& permission) {
  std::lock_guard lock(S().mutex);
  return S().granted.count(permission) > 0;
}

void PermissionManager::RequestPermission(const std::string& permission, PermissionCallback callback) {
  State& s = S();
  bool grant;
  {
    std::lock_guard lock(s.mutex);
    s.requests.push_back(permission);
    auto it = s.policy.find(permission);
    // A policy for this permission wins over the default. The choice is fixed now, so changing the
    // policy later does not affect an answer already waiting.
    grant = it != s.policy.end() ? it->second : s.defaultGrant;
  }
  Log::Info("[PermissionManager] requestPermission: " + permission);
  Post([permission, grant, callback = std::move(callback)] {
    // The grant is recorded before the callback, which therefore already sees it in
    // CheckSelfPermission, and the lock ends with this block. A denial removes nothing granted
    // earlier.
    if (grant) {
      std::lock_guard lock(S().mutex);
      S().granted.insert(permission);
    }
    if (callback) callback(permission, grant);
  });
}

void PermissionManager::RequestScreenCapture(ProjectionCallback callback) {
  State& s = S();
  bool approve;
  {
    std::lock_guard lock(s.mutex);
    s.requests.push_back(SCREEN_CAPTURE);
    approve = s.screenCapture;
  }
  Log::Info("[PermissionManager] requestScreenCapture");
  Post([approve, callback = std::move(callback)] {
    // The projection is created when the answer runs, not when it is requested; a refusal passes a
    // null object.
    AndroidJavaObject projection = approve ? MediaProjection::Create() : AndroidJavaObject();
    if (callback) callback(projection);
  });
}

size_t PermissionManager::Pump() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(S().mutex);
    // Taking the whole queue at once means that a request made inside a callback waits for the
    // next Pump, so this loop always has a fixed length. An answer that throws is logged, still
    // counted, and does not hold up the rest.
    batch.swap(S().queue);
  }
  for (auto& answer : batch) {
    try {
      answer();
    } catch (const std::exception& e) {
      Log::Error(std::string("[PermissionManager] permission callback failed: ") + e.what());
    } catch (...) {
      Log::Error("[PermissionManager] permission callback failed");
    }
  }
  return batch.size();
}

size_t PermissionManager::PendingCount() {
  std::lock_guard lock(S().mutex);
  return S().queue.size();
}

// Affects later answers only; those already queued stay there for Pump.
void PermissionManager::SetDispatcher(Dispatcher dispatcher) {
  std::lock_guard lock(S().mutex);
  S().dispatcher = std::move(dispatcher);
}

std::vector<std::string> PermissionManager::Requests() {
  std::lock_guard lock(S().mutex);
  return S().requests;
}

// Queued answers are dropped without their callbacks being called. Destroying them can run
// destructors of captured objects, which might call the manager again and deadlock if the mutex
// were still held.
void PermissionManager::Reset() {
  std::vector<std::function<void()>> dropped;
  std::lock_guard lock(S().mutex);
  State& s = S();
  s.policy.clear();
  s.defaultGrant = true;
  s.screenCapture = true;
  s.granted.clear();
  s.requests.clear();
  dropped.swap(s.queue);  // destroyed after the lock is released (declared first)
  s.dispatcher = nullptr;
}

}  // namespace Android
