// The bars above the characters and the upgrade celebration as the shipped data sets them up: the hero's and
// every enemy's bars sit on a world-space canvas above the head, small but readable, drawn over the scene
// and turned to the camera, with sliders that fill an image and are not greyed out; the celebration is a
// particle system that the hero-information panel's canvas draws.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "enemies/EnemyController.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasParticles.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "player/PlayerController.h"
#include "support/EngineWorld.h"
#include "ui/HeroInfoController.h"

namespace {
// The bar holder's faults, by the name of what owns it: where it stands, its canvas and each bar's size.
void CheckBars(const std::string& who, Transform* holder, const std::vector<Slider*>& bars, std::vector<std::string>& f) {
  if (!holder) return f.push_back(who + ": no bar holder");
  const Canvas* c = holder->gameObject().GetComponent<Canvas>();
  if (!c || !c->worldSpace()) return f.push_back(who + ": the bar holder has no world-space canvas, so nothing draws the bars");
  if (!c->faceCamera || c->depthTest) f.push_back(who + ": bars must face the camera and be drawn over the scene");
  const glm::vec3 root = holder->root()->position();
  const float above = holder->position().y - root.y;
  if (above < 1.6f || above > 3.5f) f.push_back(who + ": bars stand " + std::to_string(above) + " above the root, not over the head");
  const float scale = holder->lossyScale().x;
  for (const Slider* s : bars) {
    if (!s) {
      f.push_back(who + ": a bar slider is missing");
      continue;
    }
    const std::string bar = who + "/" + s->gameObject().name;
    const glm::vec2 size = s->gameObject().GetComponent<RectTransform>()->sizeDelta * scale;
    if (size.x < 1.f || size.x > 2.5f || size.y < 0.1f || size.y > 0.4f)
      f.push_back(bar + ": " + std::to_string(size.x) + " x " + std::to_string(size.y) + " world units; a bar is 1-2.5 by 0.1-0.4");
    if (!s->gameObject().GetComponent<Image>()) f.push_back(bar + ": no track image");
    const RectTransform* fill = s->fillRect.Get();
    if (!fill || !fill->gameObject().GetComponent<Image>()) f.push_back(bar + ": the fill has no image");
    if (s->transition != Transition::None) f.push_back(bar + ": a non-interactable slider with a tint is drawn greyed out");
  }
}

std::string Join(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& x : v) s += "\n  " + x;
  return s;
}
}  // namespace

TEST(WorldBars, TheHerosAndEveryEnemysBarsAreDrawnAboveThemAndTheCelebrationByTheCanvas) {
  EngineWorld w;
  AssetDatabase& db = *w.engine().assets;
  ASSERT_TRUE(db.LoadScene("scenes/Main.json", w.scene()).ok());
  w.Step();
  std::vector<std::string> faults;

  PlayerController* player = w.scene().FindObjectOfType<PlayerController>();
  ASSERT_NE(player, nullptr);
  CheckBars("Player", player->playerUI.Get(), {player->playerHPSlider.Get(), player->playerSpecialSlider.Get()}, faults);

  int enemies = 0;
  for (const auto& e : std::filesystem::directory_iterator(std::string(GAME_SOURCE_DIR) + "/assets/prefabs/enemies")) {
    const std::string path = "prefabs/enemies/" + e.path().filename().string();
    GameObject* t = db.LoadPrefab(path);
    const EnemyController* c = t ? t->GetComponent<EnemyController>() : nullptr;
    if (!c) {
      faults.push_back(path + ": no enemy template");
      continue;
    }
    ++enemies;
    CheckBars(path, c->enemyUI.Get(), {c->enemyHPSlider.Get()}, faults);
  }
  EXPECT_GE(enemies, 6);

  const HeroInfoController* info = w.scene().FindObjectOfType<HeroInfoController>();
  ASSERT_NE(info, nullptr);
  const ParticleSystem* fx = info->upgradeParticle.Get();
  ASSERT_NE(fx, nullptr);
  if (!fx->gameObject().GetComponent<CanvasParticles>())
    faults.push_back("the upgrade celebration has no CanvasParticles: it would play behind the panels");
  const Canvas* canvas = fx->gameObject().GetComponentInParent<Canvas>();
  if (!canvas || canvas->worldSpace()) faults.push_back("the upgrade celebration is not under the screen canvas");
  if (fx->simulationSpace != ParticleSimulationSpace::Local) faults.push_back("the celebration must move with its panel (Local)");
  EXPECT_TRUE(faults.empty()) << faults.size() << " fault(s):" << Join(faults);
}
