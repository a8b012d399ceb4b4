// The hero-information panel: filling it from the profile and the catalogue, the upgrade and its
// celebration.
#include "ui/HeroInfoController.h"

#include <string>

#include "game/DependencyContainer.h"
#include "game/GameStorage.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "profile/PlayerHero.h"
#include "profile/PlayerStorage.h"
#include "profile/SkinsStorage.h"

// Shows one hero on the panel from two sources: the player's profile supplies level and progress,
// the catalogue supplies portrait, element icon and name. ConfigurePanel looks both up by the type
// set in the service container and keeps the pointers, and Upgrade works on the hero found there,
// so without a successful ConfigurePanel an upgrade does nothing. It runs from Show and, while the
// component is enabled, on each UpgradeHeroAction. Upgrade relies on that event for the new
// numbers and adds only the celebration itself.
GAME_REGISTER_COMPONENT(HeroInfoController)

void HeroInfoController::Reflect(FieldVisitor& v) {
  InterfacePanel::Reflect(v);
  Visit(v, "playerStorageSO", playerStorageSO);
  Visit(v, "skinsStorageSO", skinsStorageSO);
  Visit(v, "dependencyContainer", dependencyContainer);
  Visit(v, "gameStorageSO", gameStorageSO);
  Visit(v, "heroIcon", heroIcon);
  Visit(v, "elementIcon", elementIcon);
  Visit(v, "heroName", heroName);
  Visit(v, "upgradeParticle", upgradeParticle);
  Visit(v, "heroSlider", heroSlider);
  Visit(v, "progressText", progressText);
  Visit(v, "heroLevelText", heroLevelText);
  Visit(v, "ahtung", ahtung);
  Visit(v, "upgradeButton", upgradeButton);
  Visit(v, "upgradeCostText", upgradeCostText);
  Visit(v, "closeButton", closeButton);
  Visit(v, "upgradeHintText", upgradeHintText);
}

// Names the first obstacle only, missing wins before missing coins. At level 3 the hero needs 5
// points: progress 4 gives "Win 1 more level as ...". With progress 5 and 1200 coins the price of
// 1500 gives "Need 300 more coins", and with 1500 coins the line reads "Level 3 → 4". Progress
// beyond the need makes wins negative and goes on to the coin check.
std::string HeroInfoController::UpgradeHint(const std::string& heroName, int level, int progress, int coins) {
  // In 64 bits, like the price: a stored level or progress may lie anywhere the profile allows.
  const int64_t wins = int64_t{level} + 2 - progress;
  if (wins > 0) {
    const std::string who = heroName.empty() ? std::string("this hero") : heroName;
    return "Win " + std::to_string(wins) + (wins == 1 ? " more level as " : " more levels as ") + who;
  }
  const int64_t cost = UpgradeCost(level);
  if (coins < cost) return "Need " + std::to_string(cost - coins) + " more coins";
  // The upgrade raises the level only: fighting values come from the catalogue, whatever the level.
  return "Level " + std::to_string(level) + " \xE2\x86\x92 " + std::to_string(int64_t{level} + 1);
}

void HeroInfoController::Awake() {
  Init();
  PrepareButtons();
}

void HeroInfoController::OnEnable() { PlayerHero::UpgradeHeroAction.Add(this, &HeroInfoController::ConfigurePanel); }

void HeroInfoController::OnDisable() {
  PlayerHero::UpgradeHeroAction.Remove(this, &HeroInfoController::ConfigurePanel);
  ahtungShake_.Stop(ahtung.Get());
  // A celebration cut short must not leave the portrait swollen for the next hero.
  if (Image* icon = heroIcon.Get()) {
    // The tween goes first, since one still running would overwrite the scale set on the next
    // line.
    Tween::Kill(icon->transform());
    icon->transform().SetLocalScale(glm::vec3(1.f));
  }
  if (Text* lv = heroLevelText.Get()) {
    Tween::Kill(lv->transform());
    lv->transform().SetLocalScale(glm::vec3(1.f));
  }
}

void HeroInfoController::PrepareButtons() {
  WireButton(closeButton.Get(), this, &HeroInfoController::Close);
  WireButton(upgradeButton.Get(), this, &HeroInfoController::Upgrade);
}

void HeroInfoController::Show() {
  ShowContainer();
  // The effect is normally switched off when the portrait's swell completes; OnDisable may have
  // killed that tween earlier, so each showing starts with it off.
  SetParticleActive(false);
  ConfigurePanel();
}

void HeroInfoController::ConfigurePanel() {
  const DependencyContainer* container = dependencyContainer.Get();
  const HeroType type = container ? container->HeroTypeFromHeroPanel : HeroType::None;
  PlayerStorage* storage = playerStorageSO.Get();
  const SkinsStorage* skins = skinsStorageSO.Get();
  // Both pointers are non-owning and are looked up afresh on each call, so they follow the type
  // the container holds at that moment.
  concretePlayerHero = storage ? storage->ConcretePlayer().FindHero(type) : nullptr;
  concreteBaseHero = skins ? skins->GetHeroByType(type) : nullptr;
  Button* upgrade = upgradeButton.Get();
  RectTransform* marker = ahtung.Get();
  if (!concretePlayerHero) {
    // Nothing owned to show (the panel refreshes on every upgrade, shown or not): no upgrade offered.
    if (upgrade) upgrade->SetInteractable(false);
    if (Text* t = upgradeHintText.Get()) t->SetText("");
    ahtungShake_.Stop(marker);
    SetObjectActive(marker ? &marker->transform() : nullptr, false);
    return;
  }

  // A missing catalogue entry costs only the two pictures and the name. Level, progress and price
  // come from the profile and are still filled in below.
  if (concreteBaseHero) {
    if (Image* i = heroIcon.Get()) i->SetSprite(concreteBaseHero->HeroIcon());
    if (Image* i = elementIcon.Get()) i->SetSprite(concreteBaseHero->GetMutagenIcon());
    if (Text* t = heroName.Get()) t->SetText(concreteBaseHero->HeroName());
  } else {
    Log::Write("UI: hero %d is owned but missing from the hero catalogue, so the hero panel keeps its last "
               "portrait and name; add it to SkinsStorage",
               static_cast<int>(type));
  }

  const int level = concretePlayerHero->GetHeroLevel();
  const int progress = concretePlayerHero->GetHeroProgress();
  // The same threshold as in UpgradeHint: level 3 with progress 4 shows "4/5" and sets the slider
  // to 0.8.
  const int need = level + 2;
  if (Text* t = progressText.Get()) t->SetText(std::to_string(progress) + "/" + std::to_string(need));
  if (Slider* s = heroSlider.Get()) s->SetValue(static_cast<float>(progress) / static_cast<float>(need));
  if (Text* t = heroLevelText.Get()) t->SetText(std::to_string(level));
  if (Text* t = upgradeCostText.Get()) t->SetText(std::to_string(UpgradeCost(level)));
  if (Text* t = upgradeHintText.Get()) {
    const std::string name = concreteBaseHero ? concreteBaseHero->HeroName() : std::string();
    // No null check on storage is needed from here on: a hero was found, and that happens only
    // when storage exists.
    t->SetText(UpgradeHint(name, level, progress, storage->ConcretePlayer().PlayerCoins()));
  }

  // The marker follows CanUpgradeHero alone, while the button also needs the coins. A hero who is
  // ready but too expensive therefore shows a shaking marker beside a disabled button.
  if (concretePlayerHero->CanUpgradeHero()) {
    SetObjectActive(marker ? &marker->transform() : nullptr, true);
    ahtungShake_.Start(marker);
    if (upgrade) upgrade->SetInteractable(storage->ConcretePlayer().PlayerCoins() >= UpgradeCost(level));
  } else {
    ahtungShake_.Stop(marker);
    SetObjectActive(marker ? &marker->transform() : nullptr, false);
    if (upgrade) upgrade->SetInteractable(false);
  }
}

void HeroInfoController::Close() {
  PlaySound(SoundType::ButtonClick);
  VibrateClick();
  Hide();
}

void HeroInfoController::Upgrade() {
  // Sound and vibration come before the checks, so a press that is then refused is still felt.
  PlaySound(SoundType::Upgrade);
  VibrateClick();
  PlayerStorage* storage = playerStorageSO.Get();
  PlayerHero* hero = concretePlayerHero;
  if (!storage || !hero) return;
  Player& player = storage->ConcretePlayer();
  // Taken before the level rises: going from level 3 to 4 costs 1500, whereas reading it
  // afterwards would give 2000.
  const int64_t cost = UpgradeCost(hero->GetHeroLevel());
  // The button is interactable only when this holds; a press from code must not spend what is not there.
  if (!hero->CanUpgradeHero() || player.PlayerCoins() < cost) return;
  // The coins go before the level rises, because the refresh triggered by UpgradeHero reads the
  // balance for the hint and the button.
  player.ChangeCoins(static_cast<int>(-cost));  // fits: the cost is at most the balance
  hero->UpgradeHero();  // refreshes this panel and the tiles through UpgradeHeroAction
  VisualisationUpgrade();
}

// The portrait swells to 1.3 during t and shrinks back during another t, while the level number
// shrinks from 1.6 to 1 over 2t, so both settle together. With t at 0.5 s that is after 1 s, and
// the particles go off halfway, at 0.5 s.
void HeroInfoController::VisualisationUpgrade() {
  SetParticleActive(true);
  if (ParticleSystem* p = upgradeParticle.Get()) p->Play();
  Image* icon = heroIcon.Get();
  if (!icon) return;
  Transform& portrait = icon->transform();
  // A second upgrade during the celebration starts it over instead of racing the first one.
  Tween::Kill(portrait);
  const float t = InteractTime();
  // The callback runs later, when the panel may already be destroyed; the weak reference then
  // reads empty, where a captured this would dangle.
  Ref<HeroInfoController> self(this);
  // The new level pops, so the player sees what the upgrade changed.
  if (Text* lv = heroLevelText.Get()) {
    Tween::Kill(lv->transform());
    lv->transform().SetLocalScale(glm::vec3(1.6f));
    Tween::Scale(lv->transform(), 1.f, 2.f * t);
  }
  Tween::Scale(portrait, kPortraitSwell, t).OnComplete([self, t] {
    HeroInfoController* panel = self.Get();
    if (!panel) return;
    if (Image* i = panel->heroIcon.Get()) Tween::Scale(i->transform(), 1.f, t);
    panel->SetParticleActive(false);
  });
}

float HeroInfoController::InteractTime() const {
  const GameStorage* game = gameStorageSO.Get();
  // Without the storage asset, the time comes from a default-constructed parameter set, so the
  // celebration still has a duration.
  return game ? game->GameBaseParameters().TimeToInteractUI() : GameBaseParameters{}.TimeToInteractUI();
}

void HeroInfoController::SetParticleActive(bool active) {
  if (ParticleSystem* p = upgradeParticle.Get()) p->gameObject().SetActive(active);
}
