// Object templates built in code for one test or benchmark: detached trees that no hook runs on, owned
// until their owner goes, ready to be instantiated or named by a catalogue.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

class TemplateTree {
 public:
  // A detached object under parent (none: a root of its own) at a local position.
  GameObject* Add(const std::string& name, GameObject* parent = nullptr, glm::vec3 local = {}) {
    objects_.push_back(GameObject::CreateDetached(name));
    GameObject* g = objects_.back().get();
    if (parent) g->transform().SetParent(&parent->transform(), false);
    g->transform().SetLocalPosition(local);
    return g;
  }

 private:
  std::vector<std::unique_ptr<GameObject>> objects_;
};
