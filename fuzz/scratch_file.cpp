#include "scratch_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace scratch_file {

namespace {

// Offset just past the last record.
constexpr std::size_t kRecordsEnd = 14;

}  // namespace

void Check(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
  }
}

const std::filesystem::path& FilePath() {
  static const std::filesystem::path path = [] {
    const std::filesystem::path shm = "/dev/shm";
    const auto folder =
        std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
    return folder / ("sie-fuzz-" + std::to_string(::getpid()) + ".ini");
  }();
  return path;
}

void WriteFile(const Bytes& bytes) {
  const int fd = ::open(FilePath().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  Check(fd >= 0, "cannot make the file");
  Check(::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()),
        "cannot fill the file");
  ::close(fd);
}

Bytes ReadFile() {
  const int fd = ::open(FilePath().c_str(), O_RDONLY);
  Check(fd >= 0, "cannot open the file");
  Bytes bytes;
  std::array<std::uint8_t, 4096> chunk{};
  ssize_t got = 0;
  while ((got = ::read(fd, chunk.data(), chunk.size())) > 0) {
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
  }
  ::close(fd);
  Check(got == 0, "cannot read the file");
  return bytes;
}

bool IsRecordByte(std::size_t offset) {
  return (offset >= 2 && offset < 6) || (offset >= 8 && offset < kRecordsEnd);
}

void CheckOnlyRecordsChanged(const Bytes& before, const Bytes& after) {
  Check(after.size() >= before.size() && after.size() <= std::max(before.size(), kRecordsEnd),
        "the file's length changed beyond the records");
  for (std::size_t offset = 0; offset < after.size(); ++offset) {
    if (!IsRecordByte(offset)) {
      const std::uint8_t kept = offset < before.size() ? before[offset] : 0;
      Check(after[offset] == kept, "a byte outside the records changed, or a gap is not zero");
    }
  }
}

}  // namespace scratch_file
