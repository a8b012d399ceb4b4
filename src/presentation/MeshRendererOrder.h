// Gives the mesh renderer on the same object a fixed drawing order within its sorting layer.
#pragma once
#include "platform/core/Component.h"

class MeshRendererOrder : public Component {
  GAME_COMPONENT(MeshRendererOrder)

 public:
  int Order = 0;

  void Reflect(FieldVisitor& v) override;
  void OnEnable() override { Apply(); }
  // For an edit of Order at run time (tools, tests): the renderer follows at once.
  void SetOrder(int order);
  void Apply();
};
