// Another program at work on the settings file, as the game is: writes one record and leaves every
// other byte.  record_writer FILE RECORD VALUE
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char* argv[]) {
  if (argc != 4) {
    return 2;
  }
  const long record = std::stol(argv[2]);
  const auto value = static_cast<std::uint16_t>(std::stoi(argv[3]));
  std::fstream file(argv[1], std::ios::in | std::ios::out | std::ios::binary);
  const char bytes[2]{static_cast<char>(value & 0xFFU), static_cast<char>(value >> 8U)};
  file.seekp((record - 1) * 2);
  file.write(bytes, 2);
  file.close();
  return file ? EXIT_SUCCESS : EXIT_FAILURE;
}
