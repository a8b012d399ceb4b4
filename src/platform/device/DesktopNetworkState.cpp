// Reading the default routes and the interfaces' flags on a Linux desktop.
#include "platform/device/DesktopNetworkState.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>

#include <ifaddrs.h>
#include <net/if.h>

namespace {

// Route flags of the kernel's tables (linux/route.h, linux/ipv6_route.h).
constexpr unsigned long kRouteUp = 0x0001;
constexpr unsigned long kRouteReject = 0x0200;

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

bool Hex(std::string_view text, unsigned long* value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value, 16);
  return ec == std::errc() && end == text.data() + text.size();
}

bool AllZero(std::string_view hex) { return !hex.empty() && hex.find_first_not_of('0') == std::string_view::npos; }

template <class F>
void ForEachLine(std::string_view text, F&& f) {
  while (!text.empty()) {
    const size_t end = text.find('\n');
    f(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

void AddOnce(std::vector<std::string>& names, std::string_view name) {
  if (std::find(names.begin(), names.end(), name) == names.end()) names.emplace_back(name);
}

bool Usable(unsigned long flags) { return (flags & kRouteUp) && !(flags & kRouteReject); }

}  // namespace

DesktopNetworkState::DesktopNetworkState(std::string routeFile, std::string ipv6RouteFile)
    : routeFile_(std::move(routeFile)), ipv6RouteFile_(std::move(ipv6RouteFile)) {}

std::vector<std::string> DesktopNetworkState::DefaultRouteInterfaces(std::string_view routeText,
                                                                     std::string_view ipv6RouteText) {
  std::vector<std::string> names;
  // IPv4: "Iface Destination Gateway Flags RefCnt Use Metric Mask ...", a header line first, numbers in hex.
  ForEachLine(routeText, [&](std::string_view line) {
    const std::vector<std::string_view> f = Fields(line);
    unsigned long flags = 0;
    if (f.size() < 8 || !Hex(f[3], &flags)) return;  // the header, or a line this reader does not know
    if (AllZero(f[1]) && AllZero(f[7]) && Usable(flags)) AddOnce(names, f[0]);
  });
  // IPv6: "destination prefix-length source prefix-length next-hop metric refcount use flags iface".
  ForEachLine(ipv6RouteText, [&](std::string_view line) {
    const std::vector<std::string_view> f = Fields(line);
    unsigned long flags = 0;
    if (f.size() < 10 || !Hex(f[8], &flags)) return;
    if (AllZero(f[0]) && AllZero(f[1]) && Usable(flags)) AddOnce(names, f[9]);
  });
  return names;
}

bool DesktopNetworkState::HasConnection(const std::vector<std::string>& defaultRouteInterfaces,
                                        const std::vector<NetworkInterface>& interfaces) {
  for (const NetworkInterface& i : interfaces)
    if (i.up && i.running && !i.loopback &&
        std::find(defaultRouteInterfaces.begin(), defaultRouteInterfaces.end(), i.name) != defaultRouteInterfaces.end())
      return true;
  return false;
}

std::vector<NetworkInterface> DesktopNetworkState::ListInterfaces() {
  std::vector<NetworkInterface> out;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return out;  // unknown: no interface, so not connected
  for (const ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_name) continue;
    // One entry per address family; the flags are the interface's, the same in each.
    const auto same = [&](const NetworkInterface& i) { return i.name == a->ifa_name; };
    if (std::find_if(out.begin(), out.end(), same) != out.end()) continue;
    NetworkInterface i;
    i.name = a->ifa_name;
    i.up = (a->ifa_flags & IFF_UP) != 0;
    i.running = (a->ifa_flags & IFF_RUNNING) != 0;
    i.loopback = (a->ifa_flags & IFF_LOOPBACK) != 0;
    out.push_back(std::move(i));
  }
  freeifaddrs(list);
  return out;
}

// Two small kernel tables and one netlink query: read in full at each call, with no wait on the network.
bool DesktopNetworkState::IsConnected() {
  const std::vector<std::string> routes = DefaultRouteInterfaces(ReadText(routeFile_), ReadText(ipv6RouteFile_));
  if (routes.empty()) return false;
  return HasConnection(routes, ListInterfaces());
}

// The desktop build's device state. A browser build defines this in a file of its own, guarded the other way.
#if !defined(__EMSCRIPTEN__)
std::unique_ptr<NetworkState> MakeDeviceNetworkState() { return std::make_unique<DesktopNetworkState>(); }
#endif
