// Runs a program where no /proc is mounted, as in many a container or chroot: in a mount namespace
// of its own (a user namespace too when not root) with an empty folder over /proc. With
// --no-openat2, the system call openat2 fails with ENOSYS, as on a kernel or in a sandbox without
// it. Exits 125 with the reason when the namespace cannot be made.
// Usage: without_proc [--no-openat2] PROGRAM [ARGUMENT...]
#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr int kCannot = 125;

int Cannot(const char* what) {
  std::fprintf(stderr, "without_proc: %s: %s\n", what, std::strerror(errno));
  return kCannot;
}

bool WriteFile(const char* path, const std::string& text) {
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return written;
}

bool EnterNamespace() {
  if (::geteuid() == 0) {
    return ::unshare(CLONE_NEWNS) == 0;
  }
  const uid_t user = ::geteuid();
  const gid_t group = ::getegid();
  return ::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 && WriteFile("/proc/self/setgroups", "deny") &&
         WriteFile("/proc/self/uid_map",
                   std::to_string(user) + " " + std::to_string(user) + " 1") &&
         WriteFile("/proc/self/gid_map",
                   std::to_string(group) + " " + std::to_string(group) + " 1");
}

// openat2 answered with ENOSYS, every other call let through.
bool RefuseOpenat2() {
  std::array filter{
      sock_filter BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      sock_filter BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat2, 0, 1),
      sock_filter BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
      sock_filter BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  const bool noOpenat2 = argc > 1 && std::string_view(argv[1]) == "--no-openat2";
  first += noOpenat2 ? 1 : 0;
  if (first >= argc) {
    std::fprintf(stderr, "usage: without_proc [--no-openat2] PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  if (!EnterNamespace()) {
    return Cannot("no mount namespace");
  }
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("none", "/proc", "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC, "size=4k") != 0) {
    return Cannot("no empty folder over /proc");
  }
  if (::access("/proc/self", F_OK) == 0) {
    errno = EEXIST;
    return Cannot("/proc/self is still there");
  }
  if (noOpenat2 && !RefuseOpenat2()) {
    return Cannot("no filter for openat2");
  }
  ::execv(argv[first], argv + first);
  return Cannot(argv[first]);
}
