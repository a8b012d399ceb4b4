// The enemy state machine: evaluation order, the remain rule, strict decisions, the chase and attack actions.
#include <gtest/gtest.h>

#include <string>

#include "enemies/EnemiesStorage.h"
#include "enemies/EnemyState.h"

namespace {
// A scripted enemy: distances and angles are set by the test, commands are logged.
struct FakeEnemy final : IEnemyBrain {
  // The defaults put the player inside detect range but beyond attack range (3 < 10 < 20) and
  // straight ahead (0 within 5), so a test sets just the fields it is about.
  float distance = 10.f, angle = 0.f, admissible = 5.f, detect = 20.f, switchDist = 3.f;
  bool canAttack = true;
  float turnPerRotate = 0.f;  // a rotate brings the angle down by this much
  EnemyState* current = nullptr;
  // Null until a test sets it. A test whose transitions name a remain state must store that same
  // object here, or TransitionToState would make it current like any other state.
  EnemyState* remain = nullptr;
  // One letter per command in call order, so a single string comparison checks which commands ran,
  // how often and in what sequence.
  std::string log;

  float ToPlayerDistance() const override { return distance; }
  float ToPlayerAngle() const override { return angle; }
  float AdmissibleAngleOfAttack() const override { return admissible; }
  float DetectDistance() const override { return detect; }
  float SwitchToAttackDistance() const override { return switchDist; }
  bool CanAttack() const override { return canAttack; }
  void RotateToPlayer() override {
    log += "R";
    // Clamped so that an overshoot ends facing the player: 30 less a turn of 50 gives 0, not -20.
    // With turnPerRotate left at 0 the angle stays as set.
    angle = std::max(0.f, angle - turnPerRotate);
  }
  void MoveToPlayer() override { log += "M"; }
  void Attack() override { log += "A"; }
  void TransitionToState(EnemyState* next) override {
    if (next != remain) current = next;
  }
};

struct Always final : EnemyDecision {
  bool answer;
  explicit Always(bool a) : answer(a) {}
  const char* AssetTypeName() const override { return "Always"; }
  bool Decide(const IEnemyBrain&) const override { return answer; }
};

// The cast only satisfies Set; Decide is const, so the decision is not modified through it. States
// are compared by address in the tests, so t and f must be the very objects a test checks against.
EnemyTransition Make(const EnemyDecision* d, EnemyState* t, EnemyState* f) {
  EnemyTransition tr;
  tr.decision.Set(const_cast<EnemyDecision*>(d));
  tr.trueState.Set(t);
  tr.falseState.Set(f);
  return tr;
}
}  // namespace

TEST(EnemyState, LastTransitionAwayFromRemainWinsAndRemainKeepsEarlierChange) {
  EnemyState start, a, b, remain;
  Always yes(true), no(false);
  FakeEnemy e;
  e.remain = &remain;

  struct Case {
    const char* name;
    std::vector<EnemyTransition> transitions;
    EnemyState* expected;
  };
  // Second row traced: the first transition moves current from start to a, the second answers no
  // and hands over remain, which TransitionToState drops, so a stands.
  const Case cases[] = {
      {"two fire toward different states: the later wins", {Make(&yes, &a, &remain), Make(&yes, &b, &remain)}, &b},
      {"a later remain leaves the earlier change", {Make(&yes, &a, &remain), Make(&no, &b, &remain)}, &a},
      {"false side is taken when the answer is no", {Make(&no, &remain, &b)}, &b},
      {"only remain: no change", {Make(&yes, &remain, &remain)}, &start},
      {"no transitions: stays for good", {}, &start},
  };
  for (const Case& c : cases) {
    start.transitions = c.transitions;
    // The enemy is shared by the rows, so the state left by the previous one has to be undone.
    e.current = &start;
    start.UpdateState(e);
    EXPECT_EQ(e.current, c.expected) << c.name;
  }
}

TEST(EnemyState, ActionsRunInOrderBeforeTransitionsAndNewStateActsNextUpdate) {
  EnemyState chase, attack, remain;
  EnemyChaseAction chaseAct;
  EnemyAttackAction attackAct;
  Always yes(true);
  chase.enemyAction.resize(1);
  chase.enemyAction[0].Set(&chaseAct);
  chase.transitions = {Make(&yes, &attack, &remain)};
  attack.enemyAction.resize(1);
  attack.enemyAction[0].Set(&attackAct);

  FakeEnemy e;
  e.remain = &remain;
  e.current = &chase;
  // Facing already, so the chase turns and walks within a single update.
  e.angle = 0.f;
  e.current->UpdateState(e);
  EXPECT_EQ(e.log, "RM");  // chase ran; attack's action waits for the next update
  EXPECT_EQ(e.current, &attack);
  // Now dispatched on attack, which has no transitions and therefore stays current; angle 0 lets
  // its action strike.
  e.current->UpdateState(e);
  EXPECT_EQ(e.log, "RMA");
}

TEST(EnemyState, DecisionsAreStrictAtTheirDistances) {
  EnemyLookDecision look;
  EnemyPatrolDecision patrol;
  EnemyAttackDecision attack;
  EnemyRelocateDecision relocate;
  FakeEnemy e;
  e.detect = 20.f;
  e.switchDist = 3.f;
  struct Case {
    float distance;
    bool look, patrol, attack;
  };
  // Rows at exactly 20 and 3 reuse the literals of the limits, so the floats compare equal. At 20
  // neither look nor patrol answers yes, which leaves no distance where both do.
  const Case cases[] = {
      {19.99f, true, false, false}, {20.f, false, false, false}, {20.01f, false, true, false},
      {2.99f, true, false, true},   {3.f, true, false, false},
  };
  for (const Case& c : cases) {
    e.distance = c.distance;
    EXPECT_EQ(look.Decide(e), c.look) << c.distance;
    EXPECT_EQ(patrol.Decide(e), c.patrol) << c.distance;
    EXPECT_EQ(attack.Decide(e), c.attack) << c.distance;
    EXPECT_FALSE(relocate.Decide(e));
  }
}

TEST(EnemyState, ChaseTurnsInPlaceUntilFacingThenWalks) {
  EnemyChaseAction chase;
  FakeEnemy e;
  e.angle = 180.f;  // player behind
  e.turnPerRotate = 50.f;
  // The angle is judged after the turn: the fourth call turns 30 down to 0 and walks at once,
  // giving R, R, R, RM, RM.
  for (int i = 0; i < 5; ++i) chase.Act(e);
  // 130, 80, 30 (turning only), 0 → walks, 0 → walks
  EXPECT_EQ(e.log, "RRRRMRM");
}

TEST(EnemyState, AttackActionAttacksWhenFacingElseTurnsOnlyWhenTimerAllows) {
  EnemyAttackAction attack;
  struct Case {
    float angle;
    bool canAttack;
    const char* log;
  };
  // Angle 5 equals the admissible angle, so that limit is inclusive, unlike the distances. The
  // timer flag matters only in the rows at 30, where it gates the turn.
  const Case cases[] = {{5.f, true, "A"}, {5.f, false, "A"}, {30.f, true, "R"}, {30.f, false, ""}};
  for (const Case& c : cases) {
    FakeEnemy e;
    e.angle = c.angle;
    e.canAttack = c.canAttack;
    attack.Act(e);
    EXPECT_EQ(e.log, c.log) << c.angle << " " << c.canAttack;
  }
}

TEST(EnemiesStorage, FirstRecordOfTheTypeWins) {
  EnemiesStorage s;
  s.enemyUnits.resize(3);
  s.enemyUnits[0].enemyType = EnemyType::Brander;
  s.enemyUnits[0].enemyHP = 300;
  s.enemyUnits[1].enemyType = EnemyType::CloseCombatOne;
  s.enemyUnits[2].enemyType = EnemyType::Brander;
  s.enemyUnits[2].enemyHP = 900;
  // Fatal on failure, because the next line dereferences the result.
  ASSERT_NE(s.GetConcreteEnemy(EnemyType::Brander), nullptr);
  EXPECT_EQ(s.GetConcreteEnemy(EnemyType::Brander)->GetEnemyHP(), 300);
  // A type without a record yields null rather than a default record.
  EXPECT_EQ(s.GetConcreteEnemy(EnemyType::DistanceCombatTwo), nullptr);
}
