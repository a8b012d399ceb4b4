// Arranges the active children in a grid of equal cells, row by row from the top-left (the heroes panel's tiles).
#pragma once
#include "platform/core/FieldVisitor.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiComponent.h"

class RectTransform;

class GridLayoutGroup : public UiComponent {
  GAME_COMPONENT(GridLayoutGroup)

 public:
  GridLayoutGroup() : UiComponent(kUiLayout) {}
  glm::vec4 padding{0.f};  // left, right, top, bottom
  glm::vec2 cellSize{100.f, 100.f};
  glm::vec2 spacing{0.f};
  int columns = 3;  // 0: as many as fit the width
  TextAnchor childAlignment = TextAnchor::UpperLeft;  // where the grid block sits inside the padding

  void Reflect(FieldVisitor& v) override {
    Visit(v, "padding", padding);
    Visit(v, "cellSize", cellSize);
    Visit(v, "spacing", spacing);
    Visit(v, "columns", columns, Range(0, 1000));
    Visit(v, "childAlignment", childAlignment);
  }

  // Places the children (anchors top-left, size = cellSize); the canvas calls it before the children's layout.
  void Arrange();
};
