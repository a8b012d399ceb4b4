// What a room needs of each of its enemies: whether it is awake and alive, and a way to wake it.
#pragma once

// The enemy component derives from this next to Component (class EnemyController : public Component,
// public IPlatformEnemy). A room collects every component implementing it under its enemiesContainer
// and measures distances from the enemy component's own transform, the enemy's root.
class IPlatformEnemy {
 public:
  // True from ActivateEnemy() until the enemy dies or the player dies.
  virtual bool IsActive() const = 0;
  // Shows the body and health bar and lets the enemy act.
  virtual void ActivateEnemy() = 0;

 protected:
  ~IPlatformEnemy() = default;
};
