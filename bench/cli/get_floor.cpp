// The least a program built like settings-ini can do for "get FILE current-level": one open, one
// pread of the record's two bytes, the number printed with one write, exit.
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <cstdint>

int main(int argc, char** argv) {
  if (argc < 2) {
    return 2;
  }
  const int fd = ::open(argv[1], O_RDONLY | O_CLOEXEC);
  std::array<unsigned char, 2> record{};
  if (fd < 0 || ::pread(fd, record.data(), record.size(), 4) != 2) {
    return 1;
  }
  const auto value = static_cast<std::int16_t>(record[0] | (record[1] << 8U));
  std::array<char, 8> text{};
  char* end = std::to_chars(text.data(), text.data() + text.size() - 1, value).ptr;
  *end++ = '\n';
  return ::write(STDOUT_FILENO, text.data(), static_cast<std::size_t>(end - text.data())) > 0 ? 0
                                                                                              : 1;
}
