// navigator.vibrate and navigator.onLine through small JavaScript bridges.
#include "platform/device/web/WebVibrator.h"

#include <emscripten.h>

#include <algorithm>

namespace {
// A pattern for navigator.vibrate starts with a vibration; ours (Android's) starts with a delay, so the
// delay becomes a zero-length buzz. Repeats are not a browser feature: a repeated pattern plays once.
EM_JS(int, JsVibrate, (const double* values, int count), {
  if (typeof navigator === "undefined" || typeof navigator.vibrate !== "function") return 0;
  // Before the player's first tap the browser refuses (and reports it as an error): nothing to shake yet.
  if (navigator.userActivation && !navigator.userActivation.hasBeenActive) return 0;
  const list = [];
  for (let i = 0; i < count; ++i) list.push(Math.max(0, HEAPF64[(values >> 3) + i]));
  try { return navigator.vibrate(list.length === 1 ? list[0] : list) ? 1 : 0; } catch (e) { return 0; }
});
EM_JS(int, JsHasVibrate, (), {
  return typeof navigator !== "undefined" && typeof navigator.vibrate === "function" ? 1 : 0;
});
EM_JS(int, JsOnline, (), {
  return typeof navigator === "undefined" || navigator.onLine !== false ? 1 : 0;
});
}  // namespace

void WebVibrator::Vibrate(int64_t milliseconds) {
  RecordingVibrator::Vibrate(milliseconds);
  const double v = static_cast<double>(std::max<int64_t>(0, milliseconds));
  JsVibrate(&v, 1);
}

void WebVibrator::Vibrate(const std::vector<int64_t>& pattern, int repeat) {
  RecordingVibrator::Vibrate(pattern, repeat);
  // Kept on the stack: the longest pattern the game asks for is a handful of values.
  double values[32];
  const int n = static_cast<int>(std::min<size_t>(pattern.size(), 32));
  for (int i = 0; i < n; ++i) values[i] = static_cast<double>(pattern[static_cast<size_t>(i)]);
  if (n > 0) JsVibrate(values, n);
}

void WebVibrator::Cancel() {
  RecordingVibrator::Cancel();
  const double zero = 0.0;
  JsVibrate(&zero, 1);
}

bool WebVibrator::HasVibrator() const { return JsHasVibrate() != 0; }

bool WebNetworkOnline() { return JsOnline() != 0; }

// For the page and the network probe: the browser's own online flag.
extern "C" EMSCRIPTEN_KEEPALIVE int GameWebOnline() { return WebNetworkOnline() ? 1 : 0; }
