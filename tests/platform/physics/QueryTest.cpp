// Ray, sphere-sweep and overlap queries with their filters.
#include "PhysicsFixture.h"

namespace {
// Along the line x = 0, y = 1 stand, by rising z, the hero at -3, the trigger area from 1 to 3 and
// the wall, whose near face is at 5. Each test picks a ray's start to decide which of them lie
// ahead.
class QueryTest : public PhysicsTest {
 protected:
  void SetUp() override {
    floor = Floor();
    wall = Box("Wall", {0, 1, 5.5f}, {10, 2, 1});
    wall->tag = "Wall";
    wall->GetComponent<BoxCollider>()->layer = 3;
    area = Box("Area", {0, 1, 2}, {2, 2, 2}, glm::quat(1, 0, 0, 0), true);
    hero = Walker("Hero", {0, 0.08f, -3});
    Frames(1);
  }
  GameObject *floor, *wall, *area;
  CharacterController* hero;
};

TEST_F(QueryTest, RaycastFindsTheNearestSolidAndSkipsTriggersUnlessAsked) {
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, 100, &hit));
  EXPECT_EQ(hit.gameObject, wall);
  EXPECT_NEAR(hit.distance, 5.f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.f, 1e-3f);
  EXPECT_NEAR(hit.point.z, 5.f, 1e-3f);

  QueryFilter triggers;
  triggers.hitTriggers = true;
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, 100, &hit, triggers));
  EXPECT_EQ(hit.gameObject, area);

  // The direction has length 2, yet the distance is in world units: 5 down to the floor, not 2.5
  // multiples of the direction.
  ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -2, 0}, 100, &hit));
  EXPECT_EQ(hit.gameObject, floor);
  EXPECT_NEAR(hit.distance, 5.f, 1e-3f);
  EXPECT_NEAR(hit.normal.y, 1.f, 1e-3f);

  ASSERT_TRUE(Physics::Raycast({0, 1, -10}, {0, 0, 1}, 100, &hit));
  EXPECT_EQ(hit.collider, hero) << "controllers are solid to queries";
  EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, 4.9f, &hit)) << "too short";
  EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, 0, 0}, 100, &hit)) << "no direction";
}

TEST_F(QueryTest, LayerTagAndIgnoreFilters) {
  RaycastHit hit;
  QueryFilter noWalls;
  noWalls.layerMask = ~(1u << 3);
  // Clearing bit 3 drops the wall, and the area is a trigger this filter leaves out, so nothing
  // remains to hit.
  EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, 100, &hit, noWalls));
  QueryFilter onlyWalls;
  onlyWalls.tag = "Wall";
  // Starts behind the hero, who would be the nearest hit without the tag.
  ASSERT_TRUE(Physics::Raycast({0, 1, -10}, {0, 0, 1}, 100, &hit, onlyWalls));
  EXPECT_EQ(hit.gameObject, wall);
  QueryFilter notMe;
  notMe.ignore = hero;
  ASSERT_TRUE(Physics::Raycast({0, 1, -10}, {0, 0, 1}, 100, &hit, notMe));
  EXPECT_EQ(hit.gameObject, wall);
}

TEST_F(QueryTest, SphereCastAndOverlapSphere) {
  RaycastHit hit;
  ASSERT_TRUE(Physics::SphereCast({0, 1, 0}, 0.5f, {0, 0, 1}, 100, &hit));
  EXPECT_EQ(hit.gameObject, wall);
  // Distance is the centre's travel: a radius of 0.5 meets the face at z = 5 when the centre is at
  // 4.5.
  EXPECT_NEAR(hit.distance, 4.5f, 0.01f);

  std::vector<Collider*> found;
  QueryFilter all;
  all.hitTriggers = true;
  // The sphere spans z from 1.5 to 5.5, which leaves out the hero at -3.
  EXPECT_EQ(Physics::OverlapSphere({0, 0.5f, 3.5f}, 2.f, found, all), 3);
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(&found[0]->gameObject(), floor);  // creation order
  EXPECT_EQ(&found[1]->gameObject(), wall);
  EXPECT_EQ(&found[2]->gameObject(), area);
  EXPECT_EQ(Physics::OverlapSphere({0, 0.5f, 3.5f}, 2.f, found), 2) << "no triggers by default";
  EXPECT_EQ(Physics::OverlapSphere({0, 20, 0}, 1.f, found), 0);
}
}  // namespace
