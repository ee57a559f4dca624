// Reads into a buffer whose size the compiler knows but a length it does not: built with the
// programs' flags, _FORTIFY_SOURCE makes that glibc's checking __pread_chk.
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstddef>

int main(int argc, char* argv[]) {
  const int fd = ::open(argc > 1 ? argv[1] : "/dev/null", O_RDONLY);
  if (fd < 0) {
    return 1;
  }
  std::array<char, 16> buffer{};
  const ssize_t got = ::pread(fd, buffer.data(), static_cast<std::size_t>(argc) * 4, 0);
  ::close(fd);
  return got < 0 ? 1 : 0;
}
