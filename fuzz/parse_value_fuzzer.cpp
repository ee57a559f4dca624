// ParseValue against the oracle on any text, ParseWholeValue against ParseValue, and FormatValue's
// round trip.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "editor/value_text.h"
#include "errors/run_time_error.h"
#include "value_oracle.h"

namespace {

std::optional<std::int16_t> Real(std::string_view text) {
  try {
    return editor::ParseValue(text);
  } catch (const errors::RunTimeError& error) {
    if (error.Code() != errors::ErrorCode::Overflow) {
      throw;
    }
    return std::nullopt;
  }
}

void Check(bool holds, const char* what, std::string_view text) {
  if (!holds) {
    std::fprintf(stderr, "%s for the text \"%.*s\"\n", what, static_cast<int>(text.size()),
                 text.data());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Check(Real(text) == oracle::ValueOf(text), "ParseValue differs from the oracle", text);
  try {
    Check(editor::ParseWholeValue(text) == Real(text), "ParseWholeValue differs from ParseValue",
          text);
  } catch (const errors::RunTimeError& error) {
    Check(error.Code() == errors::ErrorCode::TypeMismatch || !Real(text),
          "ParseWholeValue overflows where ParseValue does not", text);
  }

  if (size >= 2) {
    const auto value =
        static_cast<std::int16_t>(static_cast<std::uint16_t>(data[0] | (data[1] << 8U)));
    const std::string formatted = editor::FormatValue(value);
    Check(formatted == oracle::DigitsOf(value), "FormatValue differs from the oracle", formatted);
    Check(Real(formatted) == value, "ParseValue(FormatValue(v)) is not v", formatted);
  }
  return 0;
}
