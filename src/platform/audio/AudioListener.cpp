// The listener stack: the last one enabled hears.
#include "platform/audio/AudioListener.h"

#include <algorithm>

#include "platform/core/ComponentRegistry.h"

// Keeps the enabled listeners as a stack without duplicates: after A and then B are enabled B
// hears, and disabling B hands hearing back to A.
GAME_REGISTER_COMPONENT(AudioListener)

namespace {
std::vector<AudioListener*>& Enabled() {
  static std::vector<AudioListener*> v;
  return v;
}
void Drop(AudioListener* l) {
  auto& v = Enabled();
  v.erase(std::remove(v.begin(), v.end(), l), v.end());
}
}  // namespace

AudioListener::~AudioListener() { Drop(this); }

void AudioListener::OnEnable() {
  // Dropping first moves a listener that is already listed to the top instead of listing it twice.
  Drop(this);
  Enabled().push_back(this);
}

void AudioListener::OnDisable() { Drop(this); }

AudioListener* AudioListener::Current() { return Enabled().empty() ? nullptr : Enabled().back(); }
