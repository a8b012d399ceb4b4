// Damage numbers and hit flashes: pooled labels animated frame by frame, and models drawn for a moment
// with the flash material.
#include "presentation/HitFeedback.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Text.h"

GAME_REGISTER_COMPONENT(HitFeedback)

namespace {
// Over the first part of its life the number swells past its size and settles, so a hit reads as a punch.
constexpr float kPopShare = 0.18f;
constexpr float kPopScale = 1.35f;
constexpr float kFadeShare = 0.35f;  // the last part of its life, over which it fades out
}  // namespace

void HitFeedback::Reflect(FieldVisitor& v) {
  Visit(v, "numberPrefab", numberPrefab);
  Visit(v, "flashMaterial", flashMaterial);
  Visit(v, "numberCount", numberCount, Range(1, 64));
  Visit(v, "numberSeconds", numberSeconds, Range(0.05, 5));
  Visit(v, "numberRise", numberRise);
  Visit(v, "numberHeight", numberHeight);
  Visit(v, "flashSeconds", flashSeconds, Range(0, 1));
  Visit(v, "enemyDamageColor", enemyDamageColor);
  Visit(v, "playerDamageColor", playerDamageColor);
}

void HitFeedback::Awake() {
  for (Flash& f : flashes_) {
    f.renderers.reserve(kFlashRenderers);
    f.held.reserve(kFlashRenderers);
    f.original.reserve(kFlashRenderers);
  }
  const GameObject* prefab = numberPrefab.Get();
  if (!prefab) {
    Log::Write("presentation: HitFeedback on '%s' has no numberPrefab, so hits show no damage numbers; name a "
               "world-space canvas prefab with a Text",
               gameObject().name.c_str());
    return;
  }
  numbers_.reserve(size_t(std::max(numberCount, 1)));
  for (int i = 0; i < std::max(numberCount, 1); ++i) {
    GameObject* go = Instantiate(*prefab, &transform());
    Number n;
    n.root = Ref<Transform>(&go->transform());
    n.text = Ref<Text>(go->GetComponentInChildren<Text>(true));
    // Room for any number up front, so writing one in a fight keeps to the string's own buffer.
    if (Text* t = n.text.Get()) t->text.reserve(16);
    go->SetActive(false);
    numbers_.push_back(n);
  }
}

void HitFeedback::OnEnable() { ShowHitAction.Add(this, &HitFeedback::ShowHit); }

void HitFeedback::OnDisable() {
  ShowHitAction.Remove(this, &HitFeedback::ShowHit);
  for (Flash& f : flashes_) EndFlash(f);
}

void HitFeedback::ShowHit(Transform* at, Transform* model, int damage, bool onPlayer) {
  if (!at) return;
  if (!numbers_.empty()) {
    // A free number, else the oldest one starts over.
    size_t pick = numbers_.size();
    for (size_t i = 0; i < numbers_.size(); ++i)
      if (!numbers_[i].busy) {
        pick = i;
        break;
      }
    if (pick == numbers_.size()) pick = size_t(next_);
    next_ = int((pick + 1) % numbers_.size());
    Number& n = numbers_[pick];
    // Blows on one character in quick succession fan out a little instead of printing on each other.
    const float spread = float(int(pick % 3) - 1) * 0.45f;
    n.origin = at->position() + glm::vec3(spread, numberHeight, 0.f);
    n.age = 0.f;
    n.busy = true;
    n.color = onPlayer ? playerDamageColor : enemyDamageColor;
    if (Text* t = n.text.Get()) {
      char buf[16];
      const int len = std::snprintf(buf, sizeof buf, onPlayer ? "-%d" : "%d", std::max(damage, 0));
      t->SetText(std::string_view(buf, size_t(std::clamp(len, 0, int(sizeof buf) - 1))));
      t->color = n.color;
    }
    if (Transform* root = n.root.Get()) {
      root->SetPosition(n.origin);
      root->gameObject().SetActive(true);
    }
  }
  StartFlash(model ? *model : *at);
}

void HitFeedback::StartFlash(Transform& model) {
  Material* flash = flashMaterial.Get();
  if (!flash || flashSeconds <= 0.f) return;
  Flash* slot = nullptr;
  for (Flash& f : flashes_)
    if (f.left > 0.f && f.model.Get() == &model) slot = &f;  // hit again while flashing: the flash goes on
  if (slot) {
    slot->left = flashSeconds;
    return;
  }
  for (Flash& f : flashes_)
    if (f.left <= 0.f) {
      slot = &f;
      break;
    }
  if (!slot) return;
  slot->renderers.clear();
  model.gameObject().GetComponentsInChildren(slot->renderers);
  if (slot->renderers.size() > kFlashRenderers) slot->renderers.resize(kFlashRenderers);
  slot->held.clear();
  slot->original.clear();
  for (MeshRenderer* r : slot->renderers) {
    Material* was = r->sharedMaterial();
    // See-through parts (shadows, rings, glows) keep their look: a white disc on the floor is no flash.
    if (!was || was->transparent) continue;
    slot->held.push_back(Ref<MeshRenderer>(r));
    slot->original.push_back(was);
    r->SetSharedMaterial(flash);
  }
  slot->renderers.clear();
  slot->model = Ref<Transform>(&model);
  slot->left = flashSeconds;
}

void HitFeedback::EndFlash(Flash& f) {
  for (size_t i = 0; i < f.held.size(); ++i)
    if (MeshRenderer* r = f.held[i].Get()) r->SetSharedMaterial(f.original[i]);
  f.held.clear();
  f.original.clear();
  f.model = Ref<Transform>();
  f.left = 0.f;
}

void HitFeedback::Update() {
  const float dt = Time::deltaTime;
  for (Flash& f : flashes_) {
    if (f.left <= 0.f) continue;
    f.left -= dt;
    if (f.left <= 0.f) EndFlash(f);
  }
  const float life = std::max(numberSeconds, 0.05f);
  for (Number& n : numbers_) {
    if (!n.busy) continue;
    n.age += dt;
    Transform* root = n.root.Get();
    if (n.age >= life || !root) {
      n.busy = false;
      if (root) root->gameObject().SetActive(false);
      continue;
    }
    const float k = n.age / life;
    const float rise = 1.f - (1.f - k) * (1.f - k);  // fast at first, slowing: OutQuad
    root->SetPosition(n.origin + glm::vec3(0.f, numberRise * rise, 0.f));
    const float pop = k < kPopShare ? 0.6f + (kPopScale - 0.6f) * (k / kPopShare)
                                    : kPopScale + (1.f - kPopScale) * std::min((k - kPopShare) / kPopShare, 1.f);
    if (Text* t = n.text.Get()) {
      Color c = n.color;
      c.a *= k > 1.f - kFadeShare ? (1.f - k) / kFadeShare : 1.f;
      t->color = c;
      t->transform().SetLocalScale(glm::vec3(pop));
    }
  }
}

int HitFeedback::NumbersShown() const {
  int shown = 0;
  for (const Number& n : numbers_) shown += n.busy;
  return shown;
}

int HitFeedback::FlashesRunning() const {
  int running = 0;
  for (const Flash& f : flashes_) running += f.left > 0.f;
  return running;
}
