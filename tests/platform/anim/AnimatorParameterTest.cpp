// Animator parameters: ids from names, damped floats, bools, and triggers that wait for a transition.
#include <gtest/gtest.h>

#include <cmath>

#include "AnimTestSupport.h"

using namespace animtest;

namespace {
// These ids must hash exactly the names that Machine declares below; a misspelled one would count
// as an unknown parameter.
const int kSpeed = Animator::StringToHash("Speed");
const int kAttack = Animator::StringToHash("Attack_First");
const int kDie = Animator::StringToHash("Die");
const int kCanMove = Animator::StringToHash("CanMove");

// Idle <-> Strike on a trigger, back at the strike's end; Die from any state; Walk while CanMove and Speed > 0.5.
struct Machine {
  // The clips are declared before c, so they are destroyed after the controller whose states point
  // to them.
  std::unique_ptr<AnimationClip> idle = Clip({Track("Body", AnimatedProperty::Position, {{0, {0, 0, 0}}})}, 1, true);
  // The tests' frame counts rely on this length: 0.5 s is 30 frames at 60 per second.
  std::unique_ptr<AnimationClip> strike = Clip({Track("Body/ArmR", AnimatedProperty::Rotation, {{0, {0, 0, 0}}, {0.5f, {-90, 0, 0}}})}, 0.5f);
  std::unique_ptr<AnimationClip> walk = Clip({Track("Body", AnimatedProperty::Position, {{0, {0, 0, 1}}})}, 1, true);
  std::unique_ptr<AnimationClip> die = Clip({Track("Body", AnimatedProperty::Rotation, {{0, {90, 0, 0}}})}, 1);
  AnimatorController c;
  Machine() {
    c.parameters = {Param("Speed", AnimatorParameterType::Float), Param("Attack_First", AnimatorParameterType::Trigger),
                    Param("Die", AnimatorParameterType::Trigger), Param("CanMove", AnimatorParameterType::Bool)};
    AnimatorState sIdle = State("Idle", idle.get()), sStrike = State("Strike", strike.get());
    AnimatorState sWalk = State("Walk", walk.get()), sDie = State("Die", die.get());
    sIdle.transitions = {To("Strike", {When("Attack_First")}),
                         To("Walk", {When("CanMove"), When("Speed", AnimatorConditionMode::Greater, 0.5f)})};
    // Two transitions to the same state act as "or": low speed or losing CanMove is enough to stop
    // walking, while starting to walk needs both conditions in one transition.
    sWalk.transitions = {To("Idle", {When("Speed", AnimatorConditionMode::Less, 0.5f)}),
                         To("Idle", {When("CanMove", AnimatorConditionMode::IfNot)})};
    // The only way out of Strike besides Die, so an Attack_First trigger set during a strike stays
    // pending.
    sStrike.transitions = {AtExit("Idle", 1.f)};
    // The states are copied here, so their transitions must be filled in before this line. Idle is
    // listed first and is where the machine begins.
    c.states = {sIdle, sStrike, sWalk, sDie};
    AnimatorTransition anyDie = To("Die", {When("Die")});
    // Without this, a second Die trigger would restart the death from its beginning.
    anyDie.canTransitionToSelf = false;
    c.anyStateTransitions = {anyDie};
    c.OnLoaded();
  }
};

// Damps Speed from 0 toward 1 for `seconds` at `fps`, returning the value and whether it ever passed 1.
float DampFor(float seconds, int fps, float dampTime, bool& overshot, float target = 1.f) {
  Rig rig(nullptr);
  const float dt = 1.f / static_cast<float>(fps);
  // Rounded, so that 0.1 s gives 2 frames at 20 fps and 6 at 60 fps; truncation could lose a frame
  // to float error and spoil the comparison between rates.
  const int frames = static_cast<int>(std::lround(seconds * static_cast<float>(fps)));
  for (int i = 0; i < frames; ++i) {
    // The call itself advances the damping by dt, so no world frames are stepped.
    rig.animator->SetFloat(kSpeed, target, dampTime, dt);
    // The target's sign tells which side counts as past it. The flag is only ever set here, so
    // callers start it at false; a target of 0 is never judged.
    if ((target > 0.f && rig.animator->GetFloat(kSpeed) > target) || (target < 0.f && rig.animator->GetFloat(kSpeed) < target))
      overshot = true;
  }
  return rig.animator->GetFloat(kSpeed);
}
}  // namespace

TEST(AnimatorParameters, IdsAreHashesOfNamesKnownAtCompileTime) {
  static_assert(Animator::StringToHash("Speed") == AnimatorHash("Speed"));
  static_assert(Animator::StringToHash("Speed") != Animator::StringToHash("Side"));
  // Each name is checked against every other, as a collision would make two parameters share one
  // id. The pointer comparison below skips just the pairing of an entry with itself: 11 names give
  // 110 checks.
  const char* names[] = {"Speed", "Side", "Attack_First", "Attack_Second", "Attack_Super", "Die", "Restore",
                         "CanMove", "CloseAttackFirst", "CloseAttackSecond", "DistanceAttack"};
  for (const char* a : names)
    for (const char* b : names)
      if (a != b) {
        EXPECT_NE(Animator::StringToHash(a), Animator::StringToHash(b)) << a << " " << b;
      }
}

TEST(AnimatorParameters, ADampedFloatNeverPassesItsTargetAndIgnoresTheFrameRate) {
  constexpr float kDamp = 0.1f;
  // Two seconds are twenty damping times, long enough to settle within 0.001 at each rate.
  for (int fps : {20, 30, 60, 144}) {
    bool overshot = false;
    const float settled = DampFor(2.f, fps, kDamp, overshot);
    EXPECT_FALSE(overshot) << fps << " fps";
    EXPECT_NEAR(settled, 1.f, 1e-3f) << fps << " fps";
  }
  // After one damping time the value is the same at 20 and at 60 frames per second, within 2%.
  bool o20 = false, o60 = false;
  // The same 0.1 s is split into 2 and 6 steps. A plain per-frame interpolation would give clearly
  // different values.
  const float at20 = DampFor(kDamp, 20, kDamp, o20), at60 = DampFor(kDamp, 60, kDamp, o60);
  EXPECT_GT(at60, 0.4f) << "it moved a good way in one damping time";
  EXPECT_LT(at60, 0.9f) << "but not all of it";
  EXPECT_NEAR(at20, at60, 0.02f);
  // Repeated at 0.3 s, now 6 against 18 steps, to show that the difference does not build up.
  EXPECT_NEAR(DampFor(3 * kDamp, 20, kDamp, o20), DampFor(3 * kDamp, 60, kDamp, o60), 0.02f);
}

// The value is still moving upward when the target flips, so the damping must shed that speed,
// cross zero and settle at -1 without dipping below it.
TEST(AnimatorParameters, ADampedFloatTurnedAroundMidWayStopsAtTheNewTarget) {
  Rig rig(nullptr);
  Animator& a = *rig.animator;
  for (int i = 0; i < 6; ++i) a.SetFloat(kSpeed, 1.f, 0.1f, 1.f / 60.f);  // moving up fast
  const float peakStart = a.GetFloat(kSpeed);
  // Starts at the top of the range, so the first sample below 1 replaces it.
  float lowest = 1.f;
  for (int i = 0; i < 120; ++i) {
    a.SetFloat(kSpeed, -1.f, 0.1f, 1.f / 60.f);  // like a hero turning to run backward
    lowest = std::min(lowest, a.GetFloat(kSpeed));
  }
  EXPECT_GT(peakStart, 0.f);
  EXPECT_GE(lowest, -1.f);
  EXPECT_NEAR(a.GetFloat(kSpeed), -1.f, 1e-3f);
  // The two-argument form skips damping and gives the zero-time check below an exact starting
  // value.
  a.SetFloat(kSpeed, 0.f);  // set at once
  EXPECT_EQ(a.GetFloat(kSpeed), 0.f);
  a.SetFloat(kSpeed, 1.f, 0.1f, 0.f);  // no time passed: no change
  EXPECT_EQ(a.GetFloat(kSpeed), 0.f);
}

// With no controller there is no parameter list to check against, so values are kept by id alone.
// A float set by name reads back through its hash, and a pending trigger reads as a true bool.
TEST(AnimatorParameters, WithoutAControllerAnyParameterCanBeSetAndRead) {
  Rig rig(nullptr);
  Animator& a = *rig.animator;
  EXPECT_FALSE(a.HasParameter(kDie));
  a.SetTrigger(kDie);
  a.SetBool(kCanMove, true);
  a.SetFloat("Speed", 0.25f);
  EXPECT_TRUE(a.GetBool(kDie));
  EXPECT_TRUE(a.GetBool(kCanMove));
  EXPECT_EQ(a.GetFloat(kSpeed), 0.25f);
  a.ResetTrigger(kDie);
  EXPECT_FALSE(a.GetBool(kDie));
  rig.Frames(3);  // nothing to evaluate, nothing breaks
}

TEST(AnimatorParameters, AnUnknownParameterIsReportedOnceAndChangesNothing) {
  Machine m;
  Rig rig(&m.c);
  // Created after the rig, so it counts only lines logged by the calls below.
  QuietLog log;
  for (int i = 0; i < 5; ++i) rig.animator->SetFloat(Animator::StringToHash("Sped"), 1.f);
  EXPECT_EQ(log.lines.size(), 1u);
  // "Model" is the name Rig gives the root object, so the message tells which animator was
  // addressed wrongly.
  EXPECT_NE(log.lines[0].find("ANIM: Model: the controller"), std::string::npos) << log.lines[0];
  EXPECT_FALSE(rig.animator->HasParameter(Animator::StringToHash("Sped")));
}

TEST(AnimatorTriggers, ATriggerIsConsumedOnceByTheTransitionThatUsesIt) {
  Machine m;
  Rig rig(&m.c);
  Animator& a = *rig.animator;
  rig.Frames(1);
  EXPECT_TRUE(a.GetCurrentStateInfo().IsName("Idle"));
  a.SetTrigger(kAttack);
  rig.Frames(1);
  EXPECT_TRUE(a.GetCurrentStateInfo().IsName("Strike"));
  EXPECT_FALSE(a.GetBool(kAttack)) << "taking the transition used the trigger up";
  // 40 frames are about 0.67 s, past the strike's end at 0.5 s.
  rig.Frames(40);  // the 0.5 s strike ends and goes back to Idle ...
  EXPECT_TRUE(a.GetCurrentStateInfo().IsName("Idle"));
  // One more second would be ample for another strike if the trigger were still set.
  rig.Frames(60);  // ... and stays there: one trigger, one strike
  EXPECT_TRUE(a.GetCurrentStateInfo().IsName("Idle"));
}

// Follows one trigger through a state that ignores it: it must survive the strike and fire on the
// return to Idle.
TEST(AnimatorTriggers, ATriggerSetWhereNoTransitionUsesItWaitsForOne) {
  Machine m;
  Rig rig(&m.c);
  Animator& a = *rig.animator;
  a.SetTrigger(kAttack);
  rig.Frames(2);
  ASSERT_TRUE(a.GetCurrentStateInfo().IsName("Strike"));
  a.SetTrigger(kAttack);  // Strike has no trigger transition: it stays set
  // About 0.17 s, well inside the 0.5 s strike.
  rig.Frames(10);
  EXPECT_TRUE(a.GetBool(kAttack));
  // 35 frames since the trigger was set again, about 0.58 s: the first strike is over and the
  // second has begun, but not ended.
  rig.Frames(25);  // back in Idle, the waiting trigger starts the next strike at once
  EXPECT_TRUE(a.GetCurrentStateInfo().IsName("Strike"));
  EXPECT_FALSE(a.GetBool(kAttack));
  // A trigger reset before any transition saw it does nothing.
  rig.Frames(40);
  // Set and reset between two frames, so no evaluation ever sees it.
  a.SetTrigger(kAttack);
  a.ResetTrigger(kAttack);
  rig.Frames(5);
  EXPECT_TRUE(a.GetCurrentStateInfo().IsName("Idle"));
}

// One animator runs through all steps, so each starts from the state and parameters the previous
// one left; reordering them changes the expected states.
TEST(AnimatorTransitions, AnyStateConditionsBoolsAndFloatsPickTheState) {
  Machine m;
  Rig rig(&m.c);
  Animator& a = *rig.animator;
  struct Step {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture and must work through
    // their argument.
    void (*act)(Animator&);
    const char* state;
  };
  const Step steps[] = {
      {"speed without CanMove", [](Animator& x) { x.SetFloat(kSpeed, 1.f); }, "Idle"},
      {"CanMove and speed", [](Animator& x) { x.SetBool(kCanMove, true); }, "Walk"},
      {"slowing down", [](Animator& x) { x.SetFloat(kSpeed, 0.2f); }, "Idle"},
      {"speeding up", [](Animator& x) { x.SetFloat(kSpeed, 0.8f); }, "Walk"},
      {"CanMove off", [](Animator& x) { x.SetBool(kCanMove, false); }, "Idle"},
      {"Die from Idle", [](Animator& x) { x.SetTrigger(kDie); }, "Die"},
      {"Die again: not to itself", [](Animator& x) { x.SetTrigger(kDie); }, "Die"},
  };
  for (const Step& s : steps) {
    s.act(a);
    rig.Frames(2);
    EXPECT_TRUE(a.GetCurrentStateInfo().IsName(s.state)) << s.what;
  }
  EXPECT_TRUE(a.GetBool(kDie)) << "the second Die found no transition to take and waits";
  // The Die clip lasts 1 s, so normalized time equals seconds. A restart in the last step would
  // leave at most two frames, about 0.033; running on since the first Die passes 0.04.
  EXPECT_GT(a.GetCurrentStateInfo().normalizedTime, 0.04f) << "Die was not restarted";
}

// Hiding the model freezes the animator without resetting it: it is still in Walk, not back in
// Idle, and its parameters keep their values.
TEST(AnimatorTransitions, StateAndParametersSurviveDeactivation) {
  Machine m;
  Rig rig(&m.c);
  rig.animator->SetBool(kCanMove, true);
  rig.animator->SetFloat(kSpeed, 1.f);
  rig.Frames(2);
  ASSERT_TRUE(rig.animator->GetCurrentStateInfo().IsName("Walk"));
  rig.root->SetActive(false);
  // The trigger is stored although nothing evaluates it now; the first frame after reactivation
  // takes the any-state transition to Die.
  rig.animator->SetTrigger(kDie);  // set while hidden, as a sleeping enemy's controller may be
  rig.Frames(5);
  EXPECT_TRUE(rig.animator->GetCurrentStateInfo().IsName("Walk")) << "an inactive animator does not run";
  rig.root->SetActive(true);
  rig.Frames(1);
  EXPECT_TRUE(rig.animator->GetCurrentStateInfo().IsName("Die"));
}
