// Whether the device has a network connection, behind a narrow interface: the analytics reports' flag.
#pragma once
#include <memory>

class NetworkState {
 public:
  virtual ~NetworkState() = default;
  // Asked when a report is made, so it must be cheap and never block: no socket is opened, nothing sent.
  virtual bool IsConnected() = 0;
};

// A state set by hand: the null backend, and the tests' fake.
class FixedNetworkState : public NetworkState {
 public:
  explicit FixedNetworkState(bool isConnected = true) : connected(isConnected) {}
  bool IsConnected() override { return connected; }
  bool connected;
};

// The device's own state. Each platform build links one definition: the desktop's (DesktopNetworkState.cpp)
// reads the kernel's routes and interfaces; a browser build defines it from the page's online flag instead.
std::unique_ptr<NetworkState> MakeDeviceNetworkState();
