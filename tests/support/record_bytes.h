#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

#include "settings_file/settings_file.h"
#include "support/temp_folder.h"

namespace test_support {

// bytes with record's two bytes, low byte first, holding value, as the game stores it; grown with
// zeros where bytes ends before the record.
[[nodiscard]] inline Bytes WithRecord(Bytes bytes, int record, std::uint16_t value) {
  const auto at = static_cast<std::size_t>(record - 1) * 2;
  bytes.resize(std::max(bytes.size(), at + 2), 0);
  bytes[at] = static_cast<std::uint8_t>(value & 0xFFU);
  bytes[at + 1] = static_cast<std::uint8_t>(value >> 8U);
  return bytes;
}

// bytes with every record given written, as a write of them leaves the file.
[[nodiscard]] inline Bytes WithRecords(Bytes bytes,
                                       std::span<const settings_file::RecordValue> records) {
  for (const settings_file::RecordValue& record : records) {
    bytes = WithRecord(std::move(bytes), record.record, static_cast<std::uint16_t>(record.value));
  }
  return bytes;
}

}  // namespace test_support
