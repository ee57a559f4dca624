#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace oracle {

// What the number rules make of a box's text, worked out the plainest way; nullopt is an
// overflow. Shares nothing with the editor's own reading.
[[nodiscard]] std::optional<std::int16_t> ValueOf(std::string_view text);

// The decimal text of a value, digit by digit.
[[nodiscard]] std::string DigitsOf(std::int16_t value);

}  // namespace oracle
