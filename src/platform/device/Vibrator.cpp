// The current-vibrator chain.
#include "platform/device/Vibrator.h"

namespace {
// A new vibrator becomes current and remembers its predecessor, which its destructor puts back.
Vibrator* current = nullptr;
}

Vibrator::Vibrator() : previous_(current) { current = this; }

Vibrator::~Vibrator() {
  if (current == this) current = previous_;
}

Vibrator* Vibrator::Current() { return current; }
