#include "settings_file/holds_text.h"

#include <cstdint>

#include "errors/run_time_error.h"
#include "settings_file/records.h"

namespace settings_file {

namespace {

bool IsLineBreak(std::uint32_t point) { return point == '\n' || point == '\r'; }

bool IsTextCharacter(std::uint32_t point) {
  const bool control = point < 0x20 || (point >= 0x7F && point <= 0x9F);
  return !control || point == '\t' || IsLineBreak(point);
}

// Whether rest, the end of the bytes looked at, is the start of a well-formed sequence.
bool StartsACharacter(std::string_view rest) {
  const auto lead = static_cast<unsigned char>(rest.front());
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  if (lead < 0xC2 || lead > 0xF4 || rest.size() >= length) {
    return false;
  }
  for (const char c : rest.substr(1)) {
    if ((static_cast<unsigned char>(c) & 0xC0U) != 0x80U) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool HoldsText(std::span<const std::byte> bytes, bool cut) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  bool lineBreak = false;
  for (std::size_t at = 0; at < text.size();) {
    const errors::Utf8Character character = errors::FirstCharacter(text.substr(at));
    if (character.length == 0) {
      return cut && lineBreak && StartsACharacter(text.substr(at));
    }
    if (!IsTextCharacter(character.point)) {
      return false;
    }
    lineBreak = lineBreak || IsLineBreak(character.point);
    at += character.length;
  }
  return lineBreak;
}

std::string HoldsTextWarning(std::string_view writer) {
  const std::uint64_t first = RecordOffset(kRecords.front().record);
  const std::uint64_t last = RecordOffset(kRecords.back().record) + kRecordLength - 1;
  return "holds text, and the game's settings file never does; " + std::string(writer) +
         " would change bytes " + std::to_string(first) + " to " + std::to_string(last) + " of it";
}

}  // namespace settings_file
