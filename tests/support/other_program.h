#pragma once

#include <cstdint>
#include <filesystem>

namespace test_support {

// Runs record_writer, another process, to write value into record of file as the game would, and
// waits for it to end; returns its exit code, or -1 when it could not be run or did not end.
[[nodiscard]] int RunOtherProgram(const std::filesystem::path& file, int record,
                                  std::int16_t value);

}  // namespace test_support
