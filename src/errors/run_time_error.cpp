#include "errors/run_time_error.h"

#include <array>
#include <cstdint>
#include <utility>

namespace errors {

namespace {

constexpr std::array<char, 16> kHexLower{'0', '1', '2', '3', '4', '5', '6', '7',
                                         '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
constexpr std::array<char, 16> kHexUpper{'0', '1', '2', '3', '4', '5', '6', '7',
                                         '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};

void AppendEscaped(std::string& out, std::string_view prefix, std::uint8_t byte,
                   const std::array<char, 16>& digits) {
  out += prefix;
  out += digits[byte >> 4U];
  out += digits[byte & 0xFU];
}

// The length of the well-formed UTF-8 sequence at the start of text, or 0 when there is none.
std::size_t SequenceLength(std::string_view text) {
  const auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = at(0);
  std::size_t length = 0;
  std::uint32_t point = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    point = lead & 0x1FU;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    point = lead & 0x0FU;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    point = lead & 0x07U;
  } else {
    return 0;
  }
  if (text.size() < length) {
    return 0;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if ((at(i) & 0xC0U) != 0x80U) {
      return 0;
    }
    point = (point << 6U) | (at(i) & 0x3FU);
  }
  const bool overlong = (length == 3 && point < 0x800) || (length == 4 && point < 0x10000);
  const bool surrogate = point >= 0xD800 && point <= 0xDFFF;
  return overlong || surrogate || point > 0x10FFFF ? 0 : length;
}

}  // namespace

std::string Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const auto byte = static_cast<std::uint8_t>(text[0]);
    if (byte == '\n') {
      out += "\\n";
    } else if (byte == '\r') {
      out += "\\r";
    } else if (byte == '\t') {
      out += "\\t";
    } else if (byte < 0x20 || byte == 0x7F) {
      AppendEscaped(out, "\\x", byte, kHexLower);
    } else if (byte < 0x80) {
      out += text[0];
    } else if (const std::size_t length = SequenceLength(text); length == 0) {
      AppendEscaped(out, "\\x", byte, kHexUpper);
    } else if (length == 2 && byte == 0xC2 && static_cast<std::uint8_t>(text[1]) < 0xA0) {
      // U+0080 to U+009F, the second set of control characters.
      AppendEscaped(out, "\\u00", static_cast<std::uint8_t>(text[1]), kHexLower);
      text.remove_prefix(1);
    } else {
      out.append(text.substr(0, length));
      text.remove_prefix(length - 1);
    }
    text.remove_prefix(1);
  }
  return out;
}

std::string ReportLine(ErrorCode code, const std::string& detail) {
  const ErrorInfo info = Describe(code);
  std::string text = "Run-time error '" + std::to_string(info.number) + "': ";
  text += info.description;
  if (!detail.empty()) {
    text += ". " + detail;
  }
  return text;
}

std::string ReportLine(const RunTimeError& error) { return error.what(); }

ErrorInfo Describe(ErrorCode code) {
  switch (code) {
    case ErrorCode::Overflow:
      return {.number = 6, .description = "Overflow"};
    case ErrorCode::TypeMismatch:
      return {.number = 13, .description = "Type mismatch"};
    case ErrorCode::FileNotFound:
      return {.number = 53, .description = "File not found"};
    case ErrorCode::PathNotFound:
      return {.number = 76, .description = "Path not found"};
    case ErrorCode::PermissionDenied:
      return {.number = 70, .description = "Permission denied"};
    case ErrorCode::DiskFull:
      return {.number = 61, .description = "Disk full"};
    case ErrorCode::FileBusy:
      return {.number = 55, .description = "File already open"};
    case ErrorCode::DeviceIoError:
      break;
  }
  return {.number = 57, .description = "Device I/O error"};
}

RunTimeError::RunTimeError(ErrorCode code, std::string detail)
    : std::runtime_error(ReportLine(code, detail)), m_code(code), m_detail(std::move(detail)) {}

std::string ReportText(const RunTimeError& error) {
  std::string text = "Run-time error '" + std::to_string(error.Number()) + "':\n\n";
  text += error.Description();
  if (!error.Detail().empty()) {
    text += "\n\n" + error.Detail();
  }
  return text;
}

}  // namespace errors
