// What the enemy state machine asks of an enemy; EnemyController implements it. Kept apart so the
// shared, stateless state assets can be exercised without a whole enemy.
#pragma once

class EnemyState;

class IEnemyBrain {
 public:
  virtual float ToPlayerDistance() const = 0;
  virtual float ToPlayerAngle() const = 0;
  virtual float AdmissibleAngleOfAttack() const = 0;
  virtual float DetectDistance() const = 0;
  virtual float SwitchToAttackDistance() const = 0;
  virtual bool CanAttack() const = 0;
  virtual void RotateToPlayer() = 0;
  virtual void MoveToPlayer() = 0;
  virtual void Attack() = 0;
  // Sets the current state unless next is the remain state.
  virtual void TransitionToState(EnemyState* nextState) = 0;

 protected:
  ~IEnemyBrain() = default;
};
