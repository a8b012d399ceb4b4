// The fixed drawing order: set on the mesh renderer when shown and whenever Order is changed.
#include <gtest/gtest.h>

#include "platform/app/World.h"
#include "platform/core/Scene.h"
#include "platform/render/MeshRenderer.h"
#include "presentation/MeshRendererOrder.h"

namespace {

TEST(MeshRendererOrderTest, TheRendererTakesTheOrderWhenShownAndWhenChanged) {
  World world;
  GameObject* g = world.scene().CreateGameObject("Glow");
  g->SetActive(false);
  auto* renderer = g->AddComponent<MeshRenderer>();
  auto* order = g->AddComponent<MeshRendererOrder>();
  order->Order = 7;
  EXPECT_EQ(renderer->sortingOrder, 0);
  g->SetActive(true);
  EXPECT_EQ(renderer->sortingOrder, 7);
  order->SetOrder(-3);
  EXPECT_EQ(renderer->sortingOrder, -3);
  renderer->sortingOrder = 11;  // someone else changed it: the next showing puts it back
  g->SetActive(false);
  g->SetActive(true);
  EXPECT_EQ(renderer->sortingOrder, -3);

  // Without a renderer there is nothing to order.
  GameObject* bare = world.scene().CreateGameObject("Bare");
  bare->AddComponent<MeshRendererOrder>()->SetOrder(4);
}

}  // namespace
