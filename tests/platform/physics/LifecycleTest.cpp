// How colliders join and leave the world: before it exists, as template copies, when destroyed.
#include "PhysicsFixture.h"

namespace {
// Follows colliders through their lives: a floor made before any physics world exists, two crates
// copied from a detached template, and one copy destroyed while the other goes on. Ray casts, body
// counts and resting heights show who takes part at each stage.
TEST(PhysicsLifecycle, CollidersJoinALaterWorldAndCopiesAreCollidersOfTheirOwn) {
  World world;
  GameObject* floor = world.scene().CreateGameObject("Floor");
  floor->AddComponent<BoxCollider>()->size = {10, 1, 10};
  EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10)) << "no world yet";
  PhysicsWorld* physics = world.AddService(std::make_unique<PhysicsWorld>());
  EXPECT_EQ(PhysicsWorld::Current(), physics);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10, &hit));
  EXPECT_EQ(hit.gameObject, floor);

  auto crate = GameObject::CreateDetached("Crate");
  crate->AddComponent<BoxCollider>();
  crate->AddComponent<Rigidbody>();
  GameObject* a = world.scene().Instantiate(*crate, {0, 3, 0}, glm::quat(1, 0, 0, 0));
  GameObject* b = world.scene().Instantiate(*crate, {3, 3, 0}, glm::quat(1, 0, 0, 0));
  const uint64_t fa = floor->GetComponent<BoxCollider>()->creationOrder();
  const uint64_t ca = a->GetComponent<BoxCollider>()->creationOrder();
  const uint64_t cb = b->GetComponent<BoxCollider>()->creationOrder();
  // Order rises strictly from the floor to each copy, so copies do not share the template's
  // number.
  EXPECT_LT(fa, ca);
  EXPECT_LT(ca, cb);
  world.Advance(2.f);
  // The floor's top is at 0.5 and a unit crate's centre is 0.5 above that.
  EXPECT_NEAR(a->transform().position().y, 1.f, 0.02f);
  EXPECT_NEAR(b->transform().position().y, 1.f, 0.02f);
  EXPECT_NEAR(crate->transform().position().y, 0.f, 1e-6f) << "the template takes no part";
  EXPECT_EQ(physics->bodyCount(), 3u);

  Destroy(a);
  world.Step(1.f / 60.f);
  // Counted after a step, once the destruction has gone through.
  EXPECT_EQ(physics->bodyCount(), 2u);
  b->GetComponent<Rigidbody>()->SetVelocity({0, 5, 0});
  world.Advance(0.1f);
  EXPECT_GT(b->transform().position().y, 1.2f) << "the survivor is still simulated";
}
}  // namespace
