// The drawing order of one mesh renderer.
#include "presentation/MeshRendererOrder.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"

// Copies Order into the sortingOrder of the mesh renderer on the same object, on enabling and on
// each SetOrder call; without a renderer, Apply does nothing.
GAME_REGISTER_COMPONENT(MeshRendererOrder)

void MeshRendererOrder::Reflect(FieldVisitor& v) { Visit(v, "Order", Order); }

void MeshRendererOrder::SetOrder(int order) {
  Order = order;
  Apply();
}

void MeshRendererOrder::Apply() {
  if (MeshRenderer* r = gameObject().GetComponent<MeshRenderer>()) r->sortingOrder = Order;
}
