// An enemy template laid out as a designer builds one, in code: Enemy (tag Enemy; capsule, controller) /
// Body (animator) / Triggers / {CloseTrigger, DistanceContainer / DistanceTrigger}, and UI / HPBar
// (slider). The attack volumes ride on the body so they face where it faces.
#pragma once
#include <glm/glm.hpp>

#include "EnemyMachine.h"
#include "TemplateTree.h"
#include "enemies/EnemiesStorage.h"
#include "enemies/EnemyAttackTrigger.h"
#include "enemies/EnemyController.h"
#include "game/DependencyContainer.h"
#include "game/GameTypes.h"
#include "platform/anim/Animator.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ui/Slider.h"

// The template starts in the machine's idle state; the catalogue gives its values by type. Tree is any
// template tree with Add(name, parent, localPosition): a TemplateTree of its own, or a room's, whose
// enemies container is then the parent.
template <class Tree>
GameObject* MakeEnemyTemplate(Tree& tree, EnemyType type, bool distance, EnemiesStorage& catalogue,
                              DependencyContainer& container, EnemyMachine& machine, GameObject* parent = nullptr,
                              glm::vec3 local = {}) {
  GameObject* root = tree.Add(distance ? "RangedEnemy" : "Enemy", parent, local);
  root->tag = Tags::Enemy;
  auto* cc = root->AddComponent<CharacterController>();
  auto* e = root->AddComponent<EnemyController>();
  GameObject* body = tree.Add("Body", root);
  body->AddComponent<Animator>();
  GameObject* triggers = tree.Add("Triggers", body, {0.f, 0.f, 0.6f});
  GameObject* closeT = tree.Add("CloseTrigger", triggers);
  auto* sphere = closeT->AddComponent<SphereCollider>();
  sphere->isTrigger = true;
  sphere->radius = 0.5f;
  closeT->AddComponent<EnemyAttackTrigger>();
  GameObject* shotContainer = tree.Add("DistanceContainer", triggers);
  GameObject* shot = tree.Add("DistanceTrigger", shotContainer);
  auto* box = shot->AddComponent<BoxCollider>();
  box->isTrigger = true;
  box->size = glm::vec3(0.5f);
  shot->AddComponent<EnemyAttackTrigger>();
  GameObject* ui = tree.Add("UI", root, {0.f, 1.5f, 0.f});
  GameObject* hpBar = tree.Add("HPBar", ui);
  auto* slider = hpBar->AddComponent<Slider>();

  e->enemiesStorageSO.Set(&catalogue);
  e->dependencyContainerSO.Set(&container);
  e->enemyType = type;
  e->isDistanceAttacker = distance;
  e->enemyBody.Set(&body->transform());
  e->characterController.Set(cc);
  e->currentState.Set(&machine.idle);
  e->remainState.Set(&machine.remain);
  e->triggersContainer.Set(&triggers->transform());
  e->distanceTriggerContainer.Set(&shotContainer->transform());
  e->distanceTrigger.Set(&shot->transform());
  e->closeTrigger.Set(&closeT->transform());
  e->enemyUI.Set(&ui->transform());
  e->enemyHPSlider.Set(slider);
  return root;
}
