// Heap allocations of animators in play, counted by replacing operator new for this test binary: an
// animator prepared ahead (as an enemy's hidden body is, at level preparation) plays its first frame
// without allocating, and poses its parts exactly as one bound at that frame.
#include <gtest/gtest.h>

#include "../../../bench/AllocCounter.h"
#include "AnimTestSupport.h"

using namespace animtest;

namespace {
const int kSpeed = Animator::StringToHash("Speed");
const int kAttack = Animator::StringToHash("Attack");

// Walk and strike: a 1D blend on Speed over three clips, an attack state on a trigger.
struct Controller {
  std::unique_ptr<AnimationClip> idle = Clip({Track("Body/ArmR", AnimatedProperty::Rotation, {{0, {0, 0, 0}}})}, 1, true);
  std::unique_ptr<AnimationClip> walk =
      Clip({Track("Body", AnimatedProperty::Position, {{0, {0, 1, 0}}, {1, {0, 1.2f, 0}}}),
            Track("Body/ArmR", AnimatedProperty::Rotation, {{0, {-30, 0, 0}}, {1, {30, 0, 0}}})},
           1, true);
  std::unique_ptr<AnimationClip> run =
      Clip({Track("Body", AnimatedProperty::Position, {{0, {0, 1, 0.5f}}}),
            Track("Body/Head", AnimatedProperty::Scale, {{0, {1, 1, 1}}, {1, {1.5f, 1.5f, 1.5f}}})},
           1, true);
  std::unique_ptr<AnimationClip> strike = Clip({Track("Body/ArmR", AnimatedProperty::Rotation, {{0, {0, 0, 0}}, {0.5f, {-90, 0, 0}}})}, 0.5f);
  AnimatorController c;
  Controller() {
    c.parameters = {Param("Speed", AnimatorParameterType::Float), Param("Attack", AnimatorParameterType::Trigger)};
    AnimatorState move;
    move.name = "Move";
    move.blendTree.type = BlendTreeType::Simple1D;
    move.blendTree.parameter = "Speed";
    for (auto [clip, threshold] : {std::pair{idle.get(), 0.f}, {walk.get(), 0.5f}, {run.get(), 1.f}}) {
      BlendTreeChild ch;
      ch.clip.Set(clip);
      ch.threshold = threshold;
      move.blendTree.children.push_back(ch);
    }
    move.transitions = {To("Strike", {When("Attack")}, 0.1f)};
    AnimatorState hit = State("Strike", strike.get());
    hit.transitions = {AtExit("Move", 1.f, 0.1f)};
    c.states = {move, hit};
    c.OnLoaded();
  }
};

struct Pose {
  glm::vec3 position, scale;
  glm::quat rotation;
  bool operator==(const Pose&) const = default;
};
struct Played {
  uint64_t firstFrameAllocations = 0, strikeAllocations = 0;
  std::vector<Pose> afterFirstFrame, afterStrike;
  bool backToMove = false;
};

std::vector<Pose> PoseOf(const Rig& r) {
  std::vector<Pose> out;
  for (const Transform* t : {r.body, r.arm, r.head}) out.push_back({t->localPosition(), t->localScale(), t->localRotation()});
  return out;
}

// One model, hidden before its first frame, in a world of its own (the animator list is global, so two
// runs never share a frame).
Played Play(bool prepare) {
  Controller ctl;
  Rig rig(&ctl.c);
  rig.root->SetActive(false);
  rig.Frames(2);  // the world's own first frames
  if (prepare) {
    rig.animator->Prepare();
    EXPECT_TRUE(rig.animator->HasParameter(kSpeed)) << "the controller's parameters are set up";
  }
  rig.root->SetActive(true);
  Played run;
  uint64_t before = AllocCounter::Allocations();
  rig.animator->SetFloat(kSpeed, 0.7f);
  rig.Frames(1);
  run.firstFrameAllocations = AllocCounter::Allocations() - before;
  run.afterFirstFrame = PoseOf(rig);
  // A strike and back.
  before = AllocCounter::Allocations();
  rig.animator->SetTrigger(kAttack);
  rig.Frames(50);
  run.strikeAllocations = AllocCounter::Allocations() - before;
  run.afterStrike = PoseOf(rig);
  run.backToMove = rig.animator->GetCurrentStateInfo().IsName("Move");
  return run;
}
}  // namespace

TEST(AnimatorAllocations, APreparedAnimatorPlaysItsFirstFrameWithoutAllocating) {
  // Prepared while hidden and shown later, as an enemy's body is when it wakes in a fight.
  const Played prepared = Play(true);
  const Played late = Play(false);
  EXPECT_EQ(prepared.firstFrameAllocations, 0u) << "the first frame of a prepared animator";
  EXPECT_GT(late.firstFrameAllocations, 0u) << "bound at its first frame, it allocates there";
  EXPECT_EQ(prepared.strikeAllocations, 0u);
  EXPECT_EQ(late.strikeAllocations, 0u);
  EXPECT_TRUE(prepared.afterFirstFrame == late.afterFirstFrame) << "the same pose as one bound at that frame";
  EXPECT_TRUE(prepared.afterStrike == late.afterStrike);
  EXPECT_TRUE(prepared.backToMove);
}

TEST(AnimatorAllocations, PreparingWithoutAControllerOrTwiceChangesNothing) {
  Controller ctl;
  Rig rig(nullptr);
  rig.animator->Prepare();  // nothing to bind yet
  rig.animator->SetController(&ctl.c);
  rig.animator->SetFloat(kSpeed, 1.f);
  rig.Frames(1);
  const glm::vec3 head = rig.head->localScale();
  EXPECT_GT(head.x, 1.f) << "the controller set after the early Prepare still binds and plays";
  // A second Prepare keeps the binding and the rest pose taken at the first.
  rig.animator->Prepare();
  rig.animator->SetFloat(kSpeed, 0.f);
  rig.Frames(1);
  EXPECT_EQ(rig.head->localScale(), glm::vec3(1.f)) << "back to the rest pose the first binding took";
}
