// The browser's network state: navigator.onLine, read when a report asks (a property read, never a wait).
#include <emscripten.h>

#include "platform/device/NetworkState.h"
#include "platform/device/web/WebVibrator.h"

namespace {
class WebNetworkState final : public NetworkState {
 public:
  bool IsConnected() override { return WebNetworkOnline(); }
};
}  // namespace

std::unique_ptr<NetworkState> MakeDeviceNetworkState() { return std::make_unique<WebNetworkState>(); }

// For the browser test: the state the analytics reports would carry, asked the same way they ask it.
extern "C" EMSCRIPTEN_KEEPALIVE int GameWebNetworkConnected() { return MakeDeviceNetworkState()->IsConnected() ? 1 : 0; }
