// Linked into the test programs that use the sidecars' fixed ports: before main, while the program
// has one thread, it moves into a network namespace of its own with just a loopback device, so
// that a port reclaim can only ever find the test's own processes and the machine's other users of
// those ports cannot disturb it. Without the privilege for that (an unprivileged CI user) the tests
// share the machine's network and rely on their CTest resource lock alone.
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace {

bool bring_up_loopback() {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  ifreq request{};
  std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
  bool up = ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
  if (up) {
    request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
    up = ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
  }
  ::close(fd);
  return up;
}

[[maybe_unused]] const bool kPrivateNetwork = ::unshare(CLONE_NEWNET) == 0 && bring_up_loopback();

}  // namespace
