// Component enable flag and helpers.
#include "platform/core/Component.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

// Requires an attached component: gameObject_ is null until AttachComponent sets it, and this call
// dereferences it unchecked.
Transform& Component::transform() const { return gameObject_->transform(); }

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_ && gameObject_->activeInHierarchy(); }

bool Component::destroyRequested() const { return destroyPending_ || (gameObject_ && gameObject_->destroyRequested()); }

bool Component::CompareTag(const char* tag) const { return gameObject_ && gameObject_->tag == tag; }

void Component::SetEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  // The flag is already stored, so a detached, inactive or destroy-pending component changes state
  // without running any hooks.
  if (!gameObject_ || !gameObject_->scene() || !gameObject_->activeInHierarchy() || destroyPending_) return;
  Scene* s = gameObject_->scene();
  // Disabling reaches the scene only if OnEnable ran, keeping the two hooks paired.
  if (e) s->AwakeAndEnable(this);
  else if (enableCalled_) s->DisableComponent(this);
}
