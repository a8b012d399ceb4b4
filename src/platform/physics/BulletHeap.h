// Internal to the physics module: where Bullet's memory comes from. Every Bullet allocation goes through
// operator new (so allocation counters see it), and small blocks that Bullet frees are kept on a free list
// per size and handed out again. Bullet churns small blocks in play: its broadphase moves a proxy that
// rested for two steps into a tree of resting ones and back when it moves again, each way allocating a
// tree node and freeing another, and a body rebuilt in play frees and allocates its object and shape.
// Recycled, that churn reaches the heap only until the lists hold the most blocks ever in use at once.
#pragma once
#include <cstddef>

namespace BulletHeap {
// Installed before Bullet allocates anything (a static initializer of the physics module); kept installed
// for the life of the process, since blocks may be freed by Bullet's own static objects at exit.
void Install();

// Blocks at most this big (as Bullet asks for them, alignment slack included) are recycled; bigger ones,
// Bullet's arrays, only ever grow and go straight back to the heap.
constexpr size_t kLargestRecycled = 1024;

// Blocks waiting on the free lists, and their bytes, for tests and the debug overlay.
size_t FreeBlocks();
size_t FreeBytes();
}  // namespace BulletHeap
