// A hero tile: filled from the profile and the catalogue, refreshed on upgrades, opens the hero's panel.
#include "ui/HeroViewer.h"

#include <string>

#include "game/DependencyContainer.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "profile/PlayerHero.h"
#include "profile/PlayerStorage.h"
#include "profile/SkinsStorage.h"
#include "ui/InterfacePanel.h"
#include "ui/UIController.h"

// Fills one tile from the player's owned heroes and the hero catalogue, and answers taps on it.
// Init binds a hero type, looks the hero up and chooses between the owned and the locked look; the
// type it stores drives every later lookup. While the component is enabled, the upgrade event
// leads to Reconfigure, which repeats only the level, progress and marker part. A tap asks for
// ownership again, then either requests the hero panel or plays a short shake and hint, which
// disabling the tile cuts short.
GAME_REGISTER_COMPONENT(HeroViewer)

namespace {
void SetActive(Component* c, bool active) {
  if (c) c->gameObject().SetActive(active);
}
}  // namespace

void HeroViewer::Reflect(FieldVisitor& v) {
  Visit(v, "playerStorageSO", playerStorageSO);
  Visit(v, "skinsStorageSO", skinsStorageSO);
  Visit(v, "dependencyContainerSO", dependencyContainerSO);
  Visit(v, "heroLevel", heroLevel);
  Visit(v, "heroProgress", heroProgress);
  Visit(v, "lockImage", lockImage);
  Visit(v, "heroSlider", heroSlider);
  Visit(v, "heroIcon", heroIcon);
  Visit(v, "heroAhtung", heroAhtung);
  Visit(v, "notOwnedSprite", notOwnedSprite);
  Visit(v, "openHeroButton", openHeroButton);
  Visit(v, "lockedHint", lockedHint);
  Visit(v, "lockedHintText", lockedHintText);
}

void HeroViewer::OnEnable() { PlayerHero::UpgradeHeroAction.Add(this, &HeroViewer::Reconfigure); }

// Besides unsubscribing, this ends the running animations, so a tile disabled in mid-shake comes
// back upright with its hint hidden.
void HeroViewer::OnDisable() {
  PlayerHero::UpgradeHeroAction.Remove(this, &HeroViewer::Reconfigure);
  ahtungShake_.Stop(heroAhtung.Get());
  EndLockedAnswer();
}

// Null means either that no storage is assigned or that the player does not own the hero; callers
// treat both as locked.
PlayerHero* HeroViewer::FindOwned() const {
  PlayerStorage* storage = playerStorageSO.Get();
  return storage ? storage->ConcretePlayer().FindHero(heroType_) : nullptr;
}

void HeroViewer::Init(HeroType _heroType) {
  heroType_ = _heroType;
  concreteHero = FindOwned();
  if (concreteHero) {
    SetActive(heroLevel.Get(), true);
    SetActive(heroSlider.Get(), true);
    SetActive(lockImage.Get(), false);
    FillProgress(*concreteHero);
    if (Image* icon = heroIcon.Get()) {
      const SkinsStorage* skins = skinsStorageSO.Get();
      if (const Hero* hero = skins ? skins->GetHeroByType(heroType_) : nullptr)
        icon->SetSprite(hero->HeroIcon());
      else
        Log::Write("UI: hero %d is owned but missing from the hero catalogue, so its tile keeps the template's "
                   "picture; add it to SkinsStorage",
                   static_cast<int>(heroType_));
    }
  } else {
    SetActive(heroLevel.Get(), false);
    SetActive(heroSlider.Get(), false);
    ahtungShake_.Stop(heroAhtung.Get());
    SetActive(heroAhtung.Get(), false);
    if (Image* icon = heroIcon.Get()) icon->SetSprite(notOwnedSprite.Get());
  }
  // Wiring replaces earlier listeners, so calling Init again for another hero still gives one
  // OpenHero per click.
  InterfacePanel::WireButton(openHeroButton.Get(), this, &HeroViewer::OpenHero);
}

void HeroViewer::Reconfigure() {
  // A tile that was locked at its last Init stays as it is here; only another Init switches it to
  // the owned look.
  if (!concreteHero) return;
  concreteHero = FindOwned();
  if (concreteHero) FillProgress(*concreteHero);
}

// Level, progress and marker: what an upgrade changes.
void HeroViewer::FillProgress(const PlayerHero& hero) {
  const int level = hero.GetHeroLevel();
  const int progress = hero.GetHeroProgress();
  // The target grows with the level: at level 3 with progress 2 it is 5, so the label reads "2/5"
  // and the slider stands at 0.4. The marker does not use this number but asks CanUpgradeHero.
  const int need = level + 2;
  if (Text* t = heroLevel.Get()) t->SetText(std::to_string(level));
  if (Text* t = heroProgress.Get()) t->SetText(std::to_string(progress) + "/" + std::to_string(need));
  if (Slider* s = heroSlider.Get()) s->SetValue(static_cast<float>(progress) / static_cast<float>(need));
  RectTransform* marker = heroAhtung.Get();
  if (hero.CanUpgradeHero()) {
    SetActive(marker, true);
    ahtungShake_.Start(marker);
  } else {
    ahtungShake_.Stop(marker);
    SetActive(marker, false);
  }
}

void HeroViewer::OpenHero() {
  InterfacePanel::PlaySound(SoundType::ButtonClick);
  InterfacePanel::VibrateClick();
  // Ownership is asked at the tap, not at the last fill.
  if (!FindOwned()) {
    AnswerLockedTap();
    return;
  }
  // The type is stored before the request is raised, so a handler that runs during Raise already
  // finds the tapped hero.
  if (DependencyContainer* container = dependencyContainerSO.Get()) container->HeroTypeFromHeroPanel = heroType_;
  if (UIController::ShowUIPanelAlongAction.HasHandlers())
    UIController::ShowUIPanelAlongAction.Raise(UIPanelType::HeroInfo);
}

void HeroViewer::AnswerLockedTap() {
  Transform& tile = transform();
  // A repeated tap may arrive in mid-shake; killing that tween and straightening the tile makes
  // the new shake start from upright.
  Tween::Kill(tile);
  tile.SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  Tween::ShakeRotation(tile, kLockedShakeSeconds, glm::vec3(0.f, 0.f, 9.f), 14, 0.f);
  Transform* hint = lockedHint.Get();
  if (!hint) return;
  if (Text* t = lockedHintText.Get()) {
    // The ninth tile stands for a hero still to come: there is no mutagen to look for.
    const SkinsStorage* skins = skinsStorageSO.Get();
    // A missing catalogue also gives "COMING SOON", the same as a type it does not list.
    t->SetText(skins && skins->GetHeroByType(heroType_) ? "FIND ITS MUTAGEN" : "COMING SOON");
  }
  Tween::Kill(*hint);
  hint->gameObject().SetActive(true);
  hint->SetLocalScale(glm::vec3(0.6f));
  // The callbacks hold a Ref and resolve it when they run, so they do nothing once the tile is
  // gone. The hint grows for 0.15 s and stays for 1.6 s, about 1.75 s in all, well past the 0.4 s
  // shake.
  Ref<HeroViewer> self(this);
  Tween::Scale(*hint, 1.f, 0.15f).OnComplete([self] {
    HeroViewer* v = self.Get();
    Transform* h = v ? v->lockedHint.Get() : nullptr;
    // Already at 1: a plain wait, then the hint goes.
    if (h) Tween::Scale(*h, 1.f, kLockedHintSeconds).OnComplete([self] {
      if (HeroViewer* viewer = self.Get()) viewer->EndLockedAnswer();
    });
  });
}

// Reached both from the end of the hint's wait and from OnDisable, so it has to work at any stage
// of the answer, or when none was started.
void HeroViewer::EndLockedAnswer() {
  Tween::Kill(transform());
  transform().SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  if (Transform* hint = lockedHint.Get()) {
    Tween::Kill(*hint);
    hint->SetLocalScale(glm::vec3(1.f));
    hint->gameObject().SetActive(false);
  }
}
