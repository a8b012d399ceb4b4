// The list of billboard batches.
#include "platform/render/BillboardBatch.h"

#include <algorithm>

namespace {
// Keeps the list of live batches; as a function-local static it exists before the first batch,
// even a global one, adds itself.
std::vector<BillboardBatch*>& List() {
  static std::vector<BillboardBatch*> list;
  return list;
}
}  // namespace

BillboardBatch::BillboardBatch() { List().push_back(this); }

BillboardBatch::~BillboardBatch() {
  auto& l = List();
  l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

const std::vector<BillboardBatch*>& BillboardBatch::All() { return List(); }
