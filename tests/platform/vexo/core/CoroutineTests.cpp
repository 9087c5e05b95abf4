/*
 * Runs coroutines and delayed calls in steps of 0.1 s and checks on which frame, and in which
 * order, each part of them comes. Callbacks and coroutine bodies write entries such as "next@1"
 * into one shared journal or a local list, which the tests then compare. The journal outlives a
 * test, so it is emptied at set-up, and again within tests to drop entries that are not under
 * test. StartCoroutine runs a body up to its first wait before any step; the steps then resume it.
 */
#include <stdexcept>

#include "EngineFixture.h"
#include "vexo/Debug.h"
#include "vexo/GameObject.h"
#include "vexo/Ref.h"

using namespace Vexo;
using VexoTest::Journal;

namespace {

class VexoCoreCoroutine : public VexoTest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Journal().clear();
  }
};

using Strings = std::vector<std::string>;

// Frames count from 0 and the number rises once a frame is done, so code run between steps is
// marked with the frame to come: after Steps(1) it is 1.
std::string At(const char* what) { return std::string(what) + "@" + std::to_string(Time::frameCount()); }

// Its entry in each frame is the mark against which the tests see that coroutines resume after
// Update.
struct Host : Behaviour {
  void Update() override { Journal().push_back(At("Update")); }
};

Coroutine Waits() {
  Journal().push_back(At("begin"));
  co_yield nullptr;
  Journal().push_back(At("next"));
  co_await WaitForSeconds{0.3f};
  Journal().push_back(At("seconds"));
  // This wait ends within the frame it began in ("seconds@4", "eof@4"), while NextFrame moves on
  // to frame 5.
  co_await WaitForEndOfFrame{};
  Journal().push_back(At("eof"));
  co_await NextFrame{};
  Journal().push_back(At("end"));
}

TEST_F(VexoCoreCoroutine, WaitsInFixedStepTime) {
  Host* h = GameObject::Create("Host")->AddComponent<Host>();
  h->StartCoroutine(Waits());
  EXPECT_EQ(Journal(), (Strings{"begin@0"}));  // runs at once up to its first wait
  Journal().clear();
  Steps(7);
  // 0.3 s from frame 1 (t = 0.1) ends on frame 4 (t = 0.4), after that frame's Update.
  EXPECT_EQ(Journal(), (Strings{"Update@0", "Update@1", "next@1", "Update@2", "Update@3", "Update@4", "seconds@4",
                                "eof@4", "Update@5", "end@5", "Update@6"}));
}

// The second wait begins only when the first is over, so its time counts from that frame and not
// from the start.
Coroutine ScaledAndReal(float scaled, float real) {
  co_await WaitForSeconds{scaled};
  Journal().push_back(At("scaled"));
  co_await WaitForSecondsRealtime{real};
  Journal().push_back(At("real"));
}

TEST_F(VexoCoreCoroutine, ScaledWaitsFollowTimeScaleRealtimeWaitsDoNot) {
  Time::SetTimeScale(0.5f);
  Host* h = GameObject::Create("Host")->AddComponent<Host>();
  Journal().clear();
  h->StartCoroutine(ScaledAndReal(0.2f, 0.2f));
  Steps(7);
  Strings j;
  for (auto& s : Journal())
    if (s.rfind("Update", 0) != 0) j.push_back(s);
  // Scaled: 0.05 s a frame, 0.2 s at frame 4. Real: 0.1 s a frame, 0.2 s later at frame 6.
  EXPECT_EQ(j, (Strings{"scaled@4", "real@6"}));
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.05f);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1f);
  // Seven steps of 0.1 s real time are 0.7 s; at half scale they are 7 * 0.05 = 0.35 s.
  EXPECT_NEAR(Time::realtimeSinceStartup(), 0.7f, 1e-5f);
  EXPECT_NEAR(Time::time(), 0.35f, 1e-5f);
  EXPECT_EQ(Time::frameCount(), 7);
}

// Logs once a frame and needs one more resume after its last entry to finish. With 0 it ends
// without ever suspending.
Coroutine Inner(int frames) {
  for (int i = 0; i < frames; ++i) {
    Journal().push_back(At("inner"));
    co_yield nullptr;
  }
}
Coroutine Outer() {
  Journal().push_back(At("outer-begin"));
  co_await Inner(2);
  Journal().push_back(At("outer-after"));
  co_await Inner(0);  // finishes at once: no frame lost
  Journal().push_back(At("outer-end"));
}

TEST_F(VexoCoreCoroutine, NestedCoroutineIsAwaited) {
  Host* h = GameObject::Create("Host")->AddComponent<Host>();
  Journal().clear();
  h->StartCoroutine(Outer());
  Steps(4);
  Strings j;
  for (auto& s : Journal())
    if (s.rfind("Update", 0) != 0) j.push_back(s);
  EXPECT_EQ(j.front(), "outer-begin@0");
  EXPECT_EQ(j[1], "inner@0");
  EXPECT_EQ(j[2], "inner@1");
  ASSERT_EQ(j.size(), 5u);
  EXPECT_EQ(j[3].substr(0, 12), "outer-after@");
  // "outer-after@" has 12 characters, so the rest is the frame number. Which frame the outer
  // coroutine resumes on is left open; both entries just have to share it.
  EXPECT_EQ(j[4], "outer-end@" + j[3].substr(12));
}

// The tag is taken by value so that the coroutine keeps its own copy. A reference could dangle,
// since the body runs on long after the call that made it.
Coroutine Forever(std::string tag) {
  for (;;) {
    Journal().push_back(At(tag.c_str()));
    co_yield nullptr;
  }
}
// Yields first, so the exception comes up inside a step and not inside StartCoroutine.
Coroutine ThrowsLater() {
  co_yield nullptr;
  throw std::runtime_error("coroutine went wrong");
}

TEST_F(VexoCoreCoroutine, ThrowingCoroutineIsLoggedAndStopped) {
  Host* h = GameObject::Create("Host")->AddComponent<Host>();
  LogCapture log;
  h->StartCoroutine(ThrowsLater());
  h->StartCoroutine(Forever("alive"));
  Journal().clear();
  Steps(3);
  // Once in three steps: the failed coroutine is not resumed again.
  EXPECT_EQ(log.Count("coroutine went wrong"), 1u);
  EXPECT_TRUE(log.Contains(LogType::Error, "on 'Host'"));
  // The throw happens on frame 1, so an entry on frame 2 shows the second coroutine outliving it.
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "alive@2"), 1);  // the other goes on
}

TEST_F(VexoCoreCoroutine, StopsWithDeactivationDestructionOrRequest) {
  GameObject* go = GameObject::Create("Host");
  Host* h = go->AddComponent<Host>();
  CoroutineHandle a = h->StartCoroutine(Forever("a"));
  h->StartCoroutine(Forever("b"));
  Steps(1);
  h->StopCoroutine(a);
  Journal().clear();
  Steps(1);
  EXPECT_EQ(Journal(), (Strings{"Update@1", "b@1"}));

  // Disabling only the behaviour keeps its coroutines running.
  h->SetEnabled(false);
  Journal().clear();
  Steps(1);
  EXPECT_EQ(Journal(), (Strings{"b@2"}));
  h->SetEnabled(true);

  // Deactivating the object stops them for good.
  go->SetActive(false);
  go->SetActive(true);
  Journal().clear();
  Steps(1);
  // Update is back but "b" is not: activating the object again does not revive its coroutines.
  EXPECT_EQ(Journal(), (Strings{"Update@3"}));

  // Refused on an inactive object.
  go->SetActive(false);
  LogCapture log;
  EXPECT_FALSE(h->StartCoroutine(Forever("c")));
  EXPECT_TRUE(log.Contains(LogType::Error, "'Host' is inactive"));
  go->SetActive(true);

  h->StartCoroutine(Forever("d"));
  h->StopAllCoroutines();
  // Started after StopAllCoroutines, which ends only what is already running, so this one is left
  // for the destruction to end.
  h->StartCoroutine(Forever("e"));
  Object::DestroyImmediate(go);
  Journal().clear();
  Steps(2);
  EXPECT_TRUE(Journal().empty());
}

struct SelfDestroyer : Behaviour {
  // After the destruction the object is gone while the body still runs, so the code from there on
  // must not touch members; it uses only the shared journal.
  Coroutine Run() {
    co_yield nullptr;
    Object::DestroyImmediate(gameObject());  // from inside its own coroutine
    Journal().push_back("after-destroy");
    co_yield nullptr;
    Journal().push_back("never");
  }
};

TEST_F(VexoCoreCoroutine, CoroutineDestroyingItsOwnerEndsSafely) {
  SelfDestroyer* s = GameObject::Create("S")->AddComponent<SelfDestroyer>();
  s->StartCoroutine(s->Run());
  Steps(3);
  // The body runs on to its next wait and is then dropped, hence the first entry without the
  // second.
  EXPECT_EQ(Journal(), (Strings{"after-destroy"}));
  EXPECT_EQ(GameObject::Find("S"), nullptr);
}

TEST_F(VexoCoreCoroutine, CallsDueInTheSameFrameRunByDueTimeThenBySetUpOrder) {
  Host* h = GameObject::Create("Host")->AddComponent<Host>();
  Strings calls;
  // The returned call keeps a reference to the list and a pointer to the tag, so the list must
  // outlive the pending calls and the tags are literals.
  auto mark = [&](const char* tag) { return [&calls, tag] { calls.push_back(tag); }; };
  // With a 0.1 s step all four fall due in the same frame.
  h->Invoke(mark("late"), 0.09f);
  h->Invoke(mark("early"), 0.01f);
  h->Invoke(mark("tie-first"), 0.05f);
  h->Invoke(mark("tie-second"), 0.05f);
  Steps(2);
  EXPECT_EQ(calls, (Strings{"early", "tie-first", "tie-second", "late"}));
}

TEST_F(VexoCoreCoroutine, InvokeRepeatingAndCancel) {
  Host* h = GameObject::Create("Host")->AddComponent<Host>();
  Strings calls;
  auto mark = [&](const char* tag) { return [&calls, tag] { calls.push_back(At(tag)); }; };
  h->Invoke(mark("once"), 0.25f);
  int rep = h->InvokeRepeating(mark("rep"), 0.1f, 0.2f);
  h->InvokeRepeating(mark("named"), 0.0f, 0.3f, "Tick");
  EXPECT_TRUE(h->IsInvoking("Tick"));
  Steps(6);
  // A call runs on the first frame at or after its due time: 0.25 s falls on frame 3. There it
  // precedes "rep" and "named", both due at 0.3 s, which keep their set-up order.
  EXPECT_EQ(calls, (Strings{"named@0", "rep@1", "once@3", "rep@3", "named@3", "rep@5"}));

  calls.clear();
  h->CancelInvoke(rep);
  h->CancelInvoke("Tick");
  // Without a name this asks about all calls; "once" has already run and the other two are
  // cancelled.
  EXPECT_FALSE(h->IsInvoking());
  Steps(4);
  EXPECT_TRUE(calls.empty());

  // Refused rate; cancel all; destroyed owner ends its calls.
  LogCapture log;
  // A repeat rate of 0 is refused, and the id 0 stands for no call.
  EXPECT_EQ(h->InvokeRepeating(mark("bad"), 0, 0), 0);
  EXPECT_TRUE(log.Contains(LogType::Error, "repeat rate"));
  h->InvokeRepeating(mark("x"), 0, 0.1f);
  h->CancelInvoke();
  h->InvokeRepeating(mark("y"), 0, 0.1f);
  Object::Destroy(h->gameObject());
  Steps(3);
  // 6 + 4 frames have run before, so the next one is frame 10.
  EXPECT_EQ(calls, (Strings{"y@10"}));  // the frame of Destroy still runs it
}

}  // namespace
