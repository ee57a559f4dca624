// The least a program built like settings-ini can do for "set FILE current-level=TEXT": one open,
// one pwrite of the record's two bytes, fsync, close.
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>

int main(int argc, char** argv) {
  if (argc < 3) {
    return 2;
  }
  std::int16_t value = 0;
  std::from_chars(argv[2], argv[2] + std::strlen(argv[2]), value);
  const auto bits = static_cast<std::uint16_t>(value);
  const std::array record{static_cast<unsigned char>(bits & 0xFFU),
                          static_cast<unsigned char>(bits >> 8U)};
  const int fd = ::open(argv[1], O_RDWR | O_CLOEXEC);
  if (fd < 0 || ::pwrite(fd, record.data(), record.size(), 4) != 2 || ::fsync(fd) != 0) {
    return 1;
  }
  return ::close(fd) == 0 ? 0 : 1;
}
