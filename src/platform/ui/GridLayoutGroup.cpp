// Grid placement.
#include "platform/ui/GridLayoutGroup.h"

#include "platform/core/ComponentRegistry.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

// Lays out the active children that have a RectTransform as equal cells, filling each row before
// the next. A first pass counts them, which fixes the block's size and its place inside the
// padding; a second pass writes each child's anchors, size and position. Both passes must skip the
// same children, or cells and count disagree.
GAME_REGISTER_COMPONENT(GridLayoutGroup)

void GridLayoutGroup::Arrange() {
  const RectTransform* self = gameObject().GetComponent<RectTransform>();
  if (!self) return;
  const glm::vec2 size = self->size();
  const float innerW = size.x - padding.x - padding.y, innerH = size.y - padding.z - padding.w;
  int count = 0;
  for (const Transform* c : transform().children())
    if (c->gameObject().activeSelf() && c->gameObject().GetComponent<RectTransform>()) ++count;
  if (count == 0) return;
  int cols = columns;
  // n cells need only n - 1 gaps, so one spacing is added to the width first: 320 wide with cells
  // of 100 and gaps of 10 gives 330 / 110 = 3.
  if (cols <= 0) cols = std::max(1, static_cast<int>(std::floor((innerW + spacing.x) / (cellSize.x + spacing.x))));
  cols = std::min(cols, count);
  const int rows = (count + cols - 1) / cols;
  const glm::vec2 block(cols * cellSize.x + (cols - 1) * spacing.x, rows * cellSize.y + (rows - 1) * spacing.y);
  const int col = static_cast<int>(childAlignment) % 3, row = static_cast<int>(childAlignment) / 3;
  // Offsets from the padded top-left corner, y measured downwards.
  const float ox = padding.x + (innerW - block.x) * 0.5f * col;
  // row 0, 1 or 2 puts none, half or all of the spare height above the block.
  const float oy = padding.z + (innerH - block.y) * 0.5f * row;
  int i = 0;
  for (Transform* c : transform().children()) {
    if (!c->gameObject().activeSelf()) continue;
    RectTransform* r = c->gameObject().GetComponent<RectTransform>();
    if (!r) continue;
    const int cx = i % cols, cy = i / cols;
    ++i;
    const glm::vec2 topLeft(ox + cx * (cellSize.x + spacing.x), -(oy + cy * (cellSize.y + spacing.y)));
    r->anchorMin = r->anchorMax = glm::vec2(0.f, 1.f);
    r->sizeDelta = cellSize;
    // The anchored position is the pivot's place measured from the parent's top-left corner.
    const glm::vec2 pos = topLeft + glm::vec2(r->pivot.x * cellSize.x, -(1.f - r->pivot.y) * cellSize.y);
    // Even with an unchanged position, the anchors or size written above may move the pivot's
    // place, so the Transform still has to be synced.
    if (r->anchoredPosition() != pos) r->SetAnchoredPosition(pos);
    else r->Sync();
  }
}
