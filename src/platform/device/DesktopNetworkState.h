// The desktop's network state: connected when an interface that is up, running and not loopback carries a
// usable default route (IPv4 or IPv6), as the kernel lists them in /proc and getifaddrs.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/device/NetworkState.h"

struct NetworkInterface {
  std::string name;
  bool up = false;       // administratively up
  bool running = false;  // the link is there (a cable, an associated radio)
  bool loopback = false;
};

class DesktopNetworkState : public NetworkState {
 public:
  // The kernel's files; other paths let a test feed fixed tables.
  explicit DesktopNetworkState(std::string routeFile = "/proc/net/route",
                               std::string ipv6RouteFile = "/proc/net/ipv6_route");
  bool IsConnected() override;

  // The rule, apart from where its inputs come from.
  // Interfaces named by a default route that is up and not a reject route, from the texts of the two files.
  static std::vector<std::string> DefaultRouteInterfaces(std::string_view routeText, std::string_view ipv6RouteText);
  static bool HasConnection(const std::vector<std::string>& defaultRouteInterfaces,
                            const std::vector<NetworkInterface>& interfaces);
  // The interfaces as getifaddrs lists them, one entry per name.
  static std::vector<NetworkInterface> ListInterfaces();

 private:
  std::string routeFile_, ipv6RouteFile_;
};
