// Tween timing, loops, kill, destroyed targets, settings and the pool.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "TweenFixture.h"

namespace {
// Runs a callback in its next Update and logs the frame phases.
class Probe : public Component {
  GAME_COMPONENT(Probe)
 public:
  std::function<void()> onUpdate;
  std::string* log = nullptr;
  void Update() override {
    if (log) *log += "U";
    if (onUpdate) {
      auto f = std::move(onUpdate);
      onUpdate = nullptr;
      f();
    }
  }
  void LateUpdate() override {
    if (log) *log += "L";
  }
};
}  // namespace

TEST_F(TweenTest, ATweenCompletesOnTimeOnTheTweenPassAndLandsExactlyOnItsEnd) {
  struct Case {
    float duration;
    float fps;
    int frames;  // frames after the one it was made in (made during Update)
  };
  const Case cases[] = {{1.f, 60, 60}, {1.f, 50, 50}, {0.5f, 60, 30}, {0.3f, 60, 18}, {0.1f, 30, 3}, {0.f, 60, 0}};
  for (const Case& c : cases) {
    Transform& t = NewTransform();
    t.SetLocalPosition({0.1f, 0.2f, 0.3f});
    const glm::vec3 end(1.7f, -0.3f, 0.9f);
    int64_t made = -1, done = -1;
    auto* probe = t.gameObject().AddComponent<Probe>();
    probe->onUpdate = [&] {
      made = Time::frameCount;
      Tween::LocalMove(t, end, c.duration).OnComplete([&] { done = Time::frameCount; });
    };
    for (int i = 0; i < c.frames + 5 && done < 0; ++i) Frame(1.f / c.fps);
    EXPECT_EQ(done - made, c.frames) << c.duration << " s at " << c.fps << " fps";
    EXPECT_EQ(t.localPosition(), end);
    Destroy(&t.gameObject());
  }

  // The completion runs after Update and before LateUpdate.
  std::string log;
  Transform& t = NewTransform();
  t.gameObject().AddComponent<Probe>()->log = &log;
  Tween::LocalMove(t, glm::vec3(1.f), 1.f / 60.f).OnComplete([&] { log += "T"; });
  Frame();  // made before the frame: one frame later it is due
  EXPECT_EQ(log, "UTL");
}

TEST_F(TweenTest, ATweenTowardTheHeldValueIsAPlainDelayThatCompletesOnTime) {
  Transform& t = NewTransform();
  t.SetLocalPosition({1.f, 2.f, 3.f});
  t.SetLocalScale(glm::vec3(2.f));
  t.SetLocalEulerAngles({0.f, 90.f, 0.f});
  const glm::quat rot = t.localRotation();
  int done = 0;
  Tween::LocalMove(t, {1.f, 2.f, 3.f}, 1.f).OnComplete([&] { ++done; });
  Tween::Scale(t, 2.f, 1.f).OnComplete([&] { ++done; });
  Tween::LocalRotate(t, {0.f, 90.f, 0.f}, 1.f).OnComplete([&] { ++done; });
  Tween::LocalRotate(t, {0.f, 450.f, 0.f}, 1.f).OnComplete([&] { ++done; });  // the shortest way is no turn
  Tween::Delay(1.f).OnComplete([&] { ++done; });
  for (int i = 0; i < 59; ++i) {
    Frame();
    EXPECT_EQ(t.localPosition(), glm::vec3(1.f, 2.f, 3.f));
    EXPECT_EQ(t.localScale(), glm::vec3(2.f));
    EXPECT_TRUE(SameRotation(t.localRotation(), rot));
  }
  EXPECT_EQ(done, 0);
  Frame();
  EXPECT_EQ(done, 5);
}

TEST_F(TweenTest, LoopsRestartForACountOrEndlesslyAndYoyoPlaysBack) {
  Transform& counted = NewTransform("counted");
  Transform& endless = NewTransform("endless");
  Transform& yoyo = NewTransform("yoyo");
  int countedDone = 0, endlessDone = 0, yoyoDone = 0;
  Tween::LocalMoveX(counted, 1.f, 1.f).SetEase(Ease::Linear).SetLoops(3).OnComplete([&] { ++countedDone; });
  const TweenHandle forever =
      Tween::LocalMoveX(endless, 1.f, 1.f).SetEase(Ease::Linear).SetLoops(-1).OnComplete([&] { ++endlessDone; });
  Tween::LocalMoveX(yoyo, 1.f, 1.f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo).OnComplete([&] { ++yoyoDone; });

  Frames(90);  // 1.5 s: second cycle, halfway
  EXPECT_NEAR(counted.localPosition().x, 0.5f, 1e-4f);
  EXPECT_NEAR(endless.localPosition().x, 0.5f, 1e-4f);
  Frames(15);  // 1.75 s: the yoyo plays back
  EXPECT_NEAR(counted.localPosition().x, 0.75f, 1e-4f);
  EXPECT_NEAR(yoyo.localPosition().x, 0.25f, 1e-4f);
  Frames(15);  // 2 s
  EXPECT_EQ(yoyoDone, 1);
  EXPECT_EQ(yoyo.localPosition().x, 0.f);  // an even yoyo ends where it began
  Frames(59);
  EXPECT_EQ(countedDone, 0);
  Frame();  // 3 s
  EXPECT_EQ(countedDone, 1);
  EXPECT_EQ(counted.localPosition().x, 1.f);

  Frames(60 * 7 + 15);  // 10.25 s
  EXPECT_NEAR(endless.localPosition().x, 0.25f, 1e-3f);
  EXPECT_TRUE(forever.IsActive());
  EXPECT_EQ(endlessDone, 0);
  EXPECT_EQ(countedDone, 1);
}

TEST_F(TweenTest, KillStopsEveryTweenOfATargetWhereItIsAndDropsTheirCompletions) {
  Transform& t = NewTransform("t");
  Transform& other = NewTransform("other");
  int done = 0, otherDone = 0;
  const TweenHandle move = Tween::LocalMoveX(t, 1.f, 1.f).SetEase(Ease::Linear).OnComplete([&] { ++done; });
  Tween::Scale(t, 3.f, 1.f).OnComplete([&] { ++done; });
  Tween::LocalMoveX(other, 1.f, 1.f).OnComplete([&] { ++otherDone; });
  Frames(30);
  EXPECT_TRUE(Tween::IsTweening(t));
  EXPECT_EQ(Tween::Kill(&t.gameObject()), 2);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(Tween::IsTweening(t));
  const float held = t.localPosition().x;
  EXPECT_NEAR(held, 0.5f, 1e-4f);
  Frames(60);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(t.localPosition().x, held);
  EXPECT_EQ(otherDone, 1);

  // By transform, the same target; with complete, each ends at its value and completes.
  Tween::LocalMoveX(t, 5.f, 1.f).OnComplete([&] {
    ++done;
    Tween::LocalMoveY(t, 1.f, 1.f);  // started by a completion during the kill: keeps running
  });
  Frames(10);
  EXPECT_EQ(Tween::Kill(t, true), 1);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(t.localPosition().x, 5.f);
  EXPECT_TRUE(Tween::IsTweening(t));
  EXPECT_EQ(Tween::Kill(&t), 1);

  // A handle kill, and a kill from inside a completion.
  const TweenHandle a = Tween::Delay(0.5f, &t.gameObject()).OnComplete([&] { ++done; Tween::Kill(&other.gameObject()); });
  Tween::Delay(2.f, &other.gameObject()).OnComplete([&] { ++otherDone; });
  Frames(60 * 3);
  EXPECT_EQ(done, 2);
  EXPECT_EQ(otherDone, 1);
  EXPECT_FALSE(a.IsActive());
  EXPECT_EQ(runner.ActiveCount(), 0u);
}

namespace {
class Gauge : public Component {
  GAME_COMPONENT(Gauge)
 public:
  float value = 0.f;
};
}  // namespace

TEST_F(TweenTest, ATweenWhoseTargetIsDestroyedEndsSilently) {
  Transform& t = NewTransform("doomed");
  Gauge* gauge = scene.CreateGameObject("gauge")->AddComponent<Gauge>();
  int done = 0;
  Tween::LocalMove(t, glm::vec3(3.f), 1.f).OnComplete([&] { ++done; });
  Tween::ShakeRotation(t, 1.f).OnComplete([&] { ++done; });
  Tween::To(gauge, [gauge] { return gauge->value; }, [gauge](float v) { gauge->value = v; }, 1.f, 1.f)
      .OnComplete([&] { ++done; });
  Tween::Delay(1.f, gauge).OnComplete([&] { ++done; });
  Frames(10);
  EXPECT_GT(gauge->value, 0.f);
  Destroy(&t.gameObject());
  Destroy(gauge);  // a component alone
  Frames(2);       // freed at the end of the first; the next pass must not touch them
  EXPECT_EQ(runner.ActiveCount(), 0u);
  Frames(60);
  EXPECT_EQ(done, 0);
}

TEST_F(TweenTest, DelayUnscaledTimeAndRelativeEnds) {
  Transform& t = NewTransform();
  // The start value is read when the delay is over, not when the tween is made.
  Tween::LocalMoveX(t, 10.f, 1.f).SetDelay(0.5f).SetEase(Ease::Linear).SetRelative();
  Frames(15);
  t.SetLocalPosition({2.f, 0.f, 0.f});
  Frames(15);
  EXPECT_NEAR(t.localPosition().x, 2.f, 1e-4f);
  Frames(30);
  EXPECT_NEAR(t.localPosition().x, 7.f, 1e-4f);
  Frames(30);
  EXPECT_EQ(t.localPosition().x, 12.f);

  // Paused game time holds scaled tweens but not unscaled ones.
  Time::timeScale = 0.f;
  int scaledDone = 0, unscaledDone = 0;
  Tween::Delay(0.5f).OnComplete([&] { ++scaledDone; });
  Tween::Delay(0.5f).SetUpdate(true).OnComplete([&] { ++unscaledDone; });
  Frames(30);
  EXPECT_EQ(unscaledDone, 1);
  EXPECT_EQ(scaledDone, 0);
  Time::timeScale = 1.f;
  Frames(30);
  EXPECT_EQ(scaledDone, 1);
}

class SmallPoolTest : public TweenTest {
 protected:
  SmallPoolTest() : TweenTest(16) {}
};

TEST_F(SmallPoolTest, ThePoolDoublesWhenFullNeverShrinksAndOldHandlesStayDead) {
  EXPECT_EQ(runner.Capacity(), 16u);
  Transform& t = NewTransform();
  int done = 0;
  std::vector<TweenHandle> old;
  for (int i = 0; i < 1000; ++i)
    old.push_back(Tween::Delay(0.1f + 0.001f * static_cast<float>(i % 7), &t.gameObject()).OnComplete([&] { ++done; }));
  EXPECT_EQ(runner.Capacity(), 1024u);
  EXPECT_EQ(runner.ActiveCount(), 1000u);
  Frames(12);
  EXPECT_EQ(done, 1000);
  EXPECT_EQ(runner.ActiveCount(), 0u);
  EXPECT_EQ(runner.Capacity(), 1024u);
  // A reused record: the old handle to it must not reach the new tween.
  const TweenHandle reused = Tween::Delay(1.f);
  auto same = std::find_if(old.begin(), old.end(), [&](const TweenHandle& h) { return h.index == reused.index; });
  ASSERT_NE(same, old.end());
  EXPECT_FALSE(same->IsActive());
  same->SetLoops(-1).Kill();
  EXPECT_TRUE(reused.IsActive());
}
