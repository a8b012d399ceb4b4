// The desktop's network state: the default-route rule on fixed kernel tables, and this machine's real state.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/device/DesktopNetworkState.h"

namespace {

// The header that opens the IPv4 table. Test rows follow it in the same tab-separated column
// order.
constexpr const char* kRouteHeader =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

// Builds one IPv4 row. Destination, flags and mask are hex without a prefix, and addresses appear
// with their bytes reversed, so the mask 00FFFFFF covers a 24-bit subnet. Flag bit 1 means up, 2
// means via a gateway and 200 means reject, so 0003 is a usable gateway route and 0201 an up route
// that refuses traffic.
std::string Route(const char* iface, const char* destination, const char* flags, const char* mask) {
  return std::string(iface) + "\t" + destination + "\t010200C0\t" + flags + "\t0\t0\t0\t" + mask + "\t0\t0\t0\n";
}

// Builds one IPv6 row. Here the interface comes last, not first, the separators are spaces, and
// the prefix length is hex: "40" is 64 bits, "00" a default route.
std::string Route6(const char* destination, const char* prefix, const char* flags, const char* iface) {
  return std::string(destination) + " " + prefix + " 00000000000000000000000000000000 00 " +
         "fd000000000000000000000000000001 00000400 00000002 00000000 " + flags + " " + iface + "\n";
}

constexpr const char* kAny6 = "00000000000000000000000000000000";

NetworkInterface Link(const char* name, bool up, bool running, bool loopback = false) {
  return {name, up, running, loopback};
}

TEST(DesktopNetworkState, ConnectedOnlyThroughAnUpRunningNonLoopbackInterfaceWithADefaultRoute) {
  const std::string header = kRouteHeader;
  const std::vector<NetworkInterface> wired = {Link("lo", true, true, true), Link("eth0", true, true)};
  struct Case {
    const char* what;
    std::string routes, routes6;
    std::vector<NetworkInterface> interfaces;
    bool connected;
  };
  // Most rows break a single condition of the first, connected one, so a failure points at the
  // rule that was lost.
  const Case cases[] = {
      {"an IPv4 default route through a gateway", header + Route("eth0", "00000000", "0003", "00000000"), "", wired,
       true},
      {"only a route to the local subnet", header + Route("eth0", "000200C0", "0001", "00FFFFFF"), "", wired, false},
      {"a default route that is not up", header + Route("eth0", "00000000", "0002", "00000000"), "", wired, false},
      {"a reject default route", header + Route("eth0", "00000000", "0201", "00000000"), "", wired, false},
      {"a zero destination with a mask is no default", header + Route("eth0", "00000000", "0003", "000000FF"), "",
       wired, false},
      {"an IPv6-only default route", header, Route6(kAny6, "00", "00000003", "wlan0"),
       {Link("lo", true, true, true), Link("wlan0", true, true)}, true},
      {"the kernel's unreachable IPv6 default on lo", header, Route6(kAny6, "00", "00200200", "lo"), wired, false},
      {"an IPv6 route with a prefix is no default", header, Route6(kAny6, "40", "00000001", "eth0"), wired, false},
      {"the interface is down", header + Route("eth0", "00000000", "0003", "00000000"), "",
       {Link("eth0", false, false)}, false},
      {"up without a link (cable out)", header + Route("eth0", "00000000", "0003", "00000000"), "",
       {Link("eth0", true, false)}, false},
      {"a default route through a loopback interface", header + Route("lo", "00000000", "0003", "00000000"), "",
       wired, false},
      {"the route's interface is gone", header + Route("ppp0", "00000000", "0003", "00000000"), "", wired, false},
      {"the second default route is the live one",
       header + Route("wlan0", "00000000", "0003", "00000000") + Route("eth0", "00000000", "0003", "00000000"), "",
       {Link("wlan0", true, false), Link("eth0", true, true)}, true},
      {"no routes at all", "", "", wired, false},
      {"text that is not a route table", "garbage\n\t\t\nIface 1 2 zz 4 5 6 7\n", "x y\n", wired, false},
  };
  for (const Case& c : cases) {
    // The check has two stages: the tables' text yields the names of interfaces with a default
    // route, then those names are matched against the interface list. Bad text must therefore end
    // as no connection, not as an error.
    const std::vector<std::string> routes = DesktopNetworkState::DefaultRouteInterfaces(c.routes, c.routes6);
    EXPECT_EQ(DesktopNetworkState::HasConnection(routes, c.interfaces), c.connected) << c.what;
  }
  EXPECT_EQ(DesktopNetworkState::DefaultRouteInterfaces(
                header + Route("eth0", "00000000", "0003", "00000000"), Route6(kAny6, "00", "00000003", "eth0")),
            std::vector<std::string>{"eth0"})
      << "an interface with both families is named once";
}

// A temporary file that lives as long as this object. The process id in its name keeps parallel
// test runs apart; within one process each tag must differ.
struct ScratchFile {
  std::filesystem::path path;
  ScratchFile(const char* tag, const std::string& text)
      : path(std::filesystem::temp_directory_path() / (std::string(tag) + "-" + std::to_string(::getpid()))) {
    // The unnamed stream closes at the end of this statement, so the text is on disk before
    // anything reads the path.
    std::ofstream(path) << text;
  }
  ~ScratchFile() {
    std::error_code ec;
    // The error_code overload reports failure without throwing, which a destructor must not do.
    std::filesystem::remove(path, ec);
  }
};

// Fed tables that name this machine's loopback, or no file at all, the real interfaces give no connection.
TEST(DesktopNetworkState, ReadsItsTablesWhenAsked) {
  ScratchFile route("net-route", std::string(kRouteHeader) + Route("lo", "00000000", "0003", "00000000"));
  ScratchFile empty("net-route6", "");
  DesktopNetworkState throughLoopback(route.path.string(), empty.path.string());
  EXPECT_FALSE(throughLoopback.IsConnected());
  DesktopNetworkState missing("/nonexistent/route", "/nonexistent/ipv6_route");
  EXPECT_FALSE(missing.IsConnected());
  bool sawLoopback = false;
  for (const NetworkInterface& i : DesktopNetworkState::ListInterfaces())
    if (i.name == "lo") sawLoopback = i.loopback;
  EXPECT_TRUE(sawLoopback) << "getifaddrs lists the loopback as such";
}

// The machine's own answer, against what `ip` and sysfs say: a default route's device that is up, has a
// carrier and is not of the loopback type.
TEST(DesktopNetworkState, AgreesWithThisMachine) {
  std::FILE* p = ::popen("ip -o route show default 2>/dev/null; ip -o -6 route show default 2>/dev/null", "r");
  ASSERT_NE(p, nullptr);
  std::string text;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) text += buf;
  const int status = ::pclose(p);
  // The status is that of the last command alone, so a failed IPv6 query still leaves any IPv4
  // lines usable. Success with no output is a real answer: no default route.
  if (status != 0 && text.empty()) GTEST_SKIP() << "no `ip` command to compare with";
  bool expected = false;
  std::string devices;
  // Visits each device named in the output. " dev " is five characters, so the name starts at + 5
  // and runs to the next space or newline.
  for (size_t at = text.find(" dev "); at != std::string::npos; at = text.find(" dev ", at + 1)) {
    const size_t start = at + 5;
    const std::string dev = text.substr(start, text.find_first_of(" \n", start) - start);
    // Looks at the start of the current line. On the first line rfind finds nothing and returns
    // npos, and adding 1 wraps that to 0, the start of the text.
    if (text.compare(text.rfind('\n', at) + 1, 11, "unreachable") == 0) continue;
    const std::filesystem::path sys = std::filesystem::path("/sys/class/net") / dev;
    // Zero defaults stand for "not usable": a sysfs file that is missing or can't be read, such as
    // the carrier of a downed interface, leaves its value at 0.
    int flags = 0, carrier = 0, type = 0;
    std::ifstream(sys / "flags") >> std::hex >> flags;
    std::ifstream(sys / "carrier") >> carrier;
    std::ifstream(sys / "type") >> type;
    devices += " " + dev;
    // Bit 0x1 is the interface's up flag and 772 the kernel's loopback hardware type. One
    // qualifying device is enough.
    if ((flags & 0x1) && carrier == 1 && type != 772) expected = true;
  }
  DesktopNetworkState device;
  EXPECT_EQ(device.IsConnected(), expected) << "default route devices:" << devices;
  EXPECT_EQ(MakeDeviceNetworkState()->IsConnected(), expected);
}

// A fresh network namespace has only a loopback that is down and no routes: offline, whatever this machine is.
TEST(DesktopNetworkState, AnEmptyNetworkNamespaceIsOffline) {
  // The namespace change is made in a child so that the test process keeps its own network.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The new user namespace lets an unprivileged process create the network one. Exit code 77
    // tells the parent to skip, apart from 0 for offline and 1 for connected. _exit ends the child
    // without running the test runner's own exit work.
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) ::_exit(77);
    DesktopNetworkState device;
    ::_exit(device.IsConnected() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // A child killed by a signal has no exit code to read, so it fails here.
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "this machine does not allow a private network namespace";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "connected in a namespace without any network";
}

}  // namespace
