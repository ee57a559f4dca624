#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

#include "settings_file/settings_file.h"
#include "support/temp_folder.h"

namespace test_support {

// The records the five boxes show, in the order of the boxes.
inline constexpr std::array kBoxRecords{2, 3, 5, 6, 7};

// bytes with record's two bytes, low byte first, holding value (signed, or its 16 bits unsigned),
// as the game stores it; grown with zeros where bytes ends before the record.
[[nodiscard]] inline Bytes WithRecord(Bytes bytes, int record, int value) {
  const auto at = static_cast<std::size_t>(record - 1) * 2;
  const auto bits = static_cast<std::uint16_t>(value);
  bytes.resize(std::max(bytes.size(), at + 2), 0);
  bytes[at] = static_cast<std::uint8_t>(bits & 0xFFU);
  bytes[at + 1] = static_cast<std::uint8_t>(bits >> 8U);
  return bytes;
}

// bytes with every box's record holding value.
[[nodiscard]] inline Bytes WithEveryBox(Bytes bytes, int value) {
  for (const int record : kBoxRecords) {
    bytes = WithRecord(std::move(bytes), record, value);
  }
  return bytes;
}

// bytes with every record given written, as a write of them leaves the file.
[[nodiscard]] inline Bytes WithRecords(Bytes bytes,
                                       std::span<const settings_file::RecordValue> records) {
  for (const settings_file::RecordValue& record : records) {
    bytes = WithRecord(std::move(bytes), record.record, record.value);
  }
  return bytes;
}

}  // namespace test_support
