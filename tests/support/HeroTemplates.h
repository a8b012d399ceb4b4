// Hero templates built in code: a model (animator and skin, with a held hammer where the hero holds one),
// a thrown object, a super-attack effect that waits to be played; and Nulk made of them, as the small
// catalogues of the behaviour tests and benchmarks hold it.
#pragma once
#include <string>

#include "TemplateTree.h"
#include "platform/anim/Animator.h"
#include "platform/particles/ParticleSystem.h"
#include "profile/Hero.h"
#include "profile/HeroSkinObject.h"

struct HeroTemplates {
  TemplateTree tree;

  GameObject* Model(const std::string& name, bool holdsObject) {
    GameObject* m = tree.Add(name);
    m->AddComponent<Animator>();
    auto* skin = m->AddComponent<HeroSkinObject>();
    if (holdsObject) skin->objectInHand.Set(tree.Add(name + "Hammer", m));
    return m;
  }
  GameObject* Thrown(const std::string& name) { return tree.Add(name); }
  GameObject* Effect(const std::string& name) {
    GameObject* e = tree.Add(name);
    auto* p = e->AddComponent<ParticleSystem>();
    p->playOnAwake = false;
    p->looping = false;
    return e;
  }

  // The hammer model, a thrown rock and a burst, at the offsets the hero's strikes are placed by; the
  // catalogue's other values are the caller's.
  Hero Nulk() {
    Hero nulk;
    nulk.heroType = HeroType::Nulk;
    nulk.heroName = "Nulk";
    nulk.heroPrefab.root = Model("NulkModel", true);
    nulk.attackObject.root = Thrown("Rock");
    nulk.attackObjectOffset = {0.4f, 0.2f, 0.1f};
    nulk.superAttackParticle.root = Effect("NulkBurst");
    nulk.superAttackParticleOffset = {0.f, 1.f, 0.f};
    return nulk;
  }
};
