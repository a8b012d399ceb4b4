// Health bars wake with their characters in play: a world canvas made from a template at level
// preparation must be sized by then, so showing it for the first time touches no heap.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "../../../bench/AllocCounter.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"

namespace {

// A character template with a world-space bar above it, as an enemy's prefab carries. The template owns
// its nodes; children go first when it is destroyed.
struct CharacterTemplate {
  std::vector<std::unique_ptr<GameObject>> nodes;
  GameObject* Add(const char* name, GameObject* parent) {
    nodes.push_back(GameObject::CreateDetached(name));
    if (parent) nodes.back()->transform().SetParent(&parent->transform());
    return nodes.back().get();
  }
  GameObject& root() { return *nodes.front(); }
  ~CharacterTemplate() {
    while (!nodes.empty()) nodes.pop_back();
  }
  CharacterTemplate() {
    GameObject* character = Add("Character", nullptr);
    character->SetActive(false);  // copies are made hidden: nothing of them wakes before the battle
    GameObject* ui = Add("UI", character);
    ui->AddComponent<RectTransform>()->sizeDelta = {200.f, 40.f};
    ui->transform().SetLocalScale(glm::vec3(0.01f));
    ui->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
    GameObject* track = Add("Track", ui);
    auto* tr = track->AddComponent<RectTransform>();
    tr->anchorMin = {0.f, 0.f};
    tr->anchorMax = {1.f, 1.f};
    track->AddComponent<Image>();
    Slider* slider = track->AddComponent<Slider>();
    slider->interactable = false;
    GameObject* fill = Add("Fill", track);
    auto* fr = fill->AddComponent<RectTransform>();
    fill->AddComponent<Image>();
    slider->fillRect.Set(fr);
  }
};

TEST(CanvasAllocations, BarsWakingWithTheirCharactersAllocateNothing) {
  Time::Reset();
  Scene scene;
  FrameLoop loop(scene);
  auto frame = [&] {
    loop.Tick(1.f / 60.f, 1.f / 60.f);
    Canvas::UpdateAllLayouts();
  };
  CharacterTemplate prefab;
  // Two rooms of enemies, made hidden at level preparation. The first room's battle comes first, so the
  // scene's own lists (and the registry of canvases) have reached the size a room's wake needs.
  std::vector<GameObject*> firstRoom, enemies;
  for (int i = 0; i < 5; ++i) firstRoom.push_back(scene.Instantiate(prefab.root(), nullptr));
  for (int i = 0; i < 5; ++i) enemies.push_back(scene.Instantiate(prefab.root(), nullptr));
  frame();
  for (GameObject* e : firstRoom) e->SetActive(true);
  frame();
  for (GameObject* e : firstRoom) e->SetActive(false);
  frame();

  const uint64_t before = AllocCounter::Allocations();
  for (GameObject* e : enemies) e->SetActive(true);  // the battle starts: every bar is shown at once
  frame();
  frame();
  const uint64_t allocations = AllocCounter::Allocations() - before;
  EXPECT_EQ(allocations, 0u) << "five bars shown for the first time";
  size_t worldCanvases = 0;
  for (Canvas* c : Canvas::All()) {
    worldCanvases += c->worldSpace();
    EXPECT_EQ(c->drawList().size(), 2u) << "the track and the fill over it";
  }
  EXPECT_EQ(worldCanvases, 5u);
}

}  // namespace
