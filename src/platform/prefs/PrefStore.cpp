// The current preference store.
#include "platform/prefs/PrefStore.h"

namespace {
// A new store becomes current and remembers the one before, which its destructor restores if still
// current.
PrefStore* gCurrent = nullptr;
}

PrefStore::PrefStore() : previous_(gCurrent) { gCurrent = this; }

PrefStore::~PrefStore() {
  if (gCurrent == this) gCurrent = previous_;
}

PrefStore* PrefStore::Current() { return gCurrent; }
