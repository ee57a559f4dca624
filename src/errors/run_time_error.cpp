#include "errors/run_time_error.h"

#include <algorithm>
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

using Character = Utf8Character;

}  // namespace

Utf8Character FirstCharacter(std::string_view text) {
  if (text.empty()) {
    return {0, 0};
  }
  const auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = at(0);
  if (lead < 0x80) {
    return {1, lead};
  }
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
    return {0, lead};
  }
  if (text.size() < length) {
    return {0, lead};
  }
  for (std::size_t i = 1; i < length; ++i) {
    if ((at(i) & 0xC0U) != 0x80U) {
      return {0, lead};
    }
    point = (point << 6U) | (at(i) & 0x3FU);
  }
  const bool overlong = (length == 3 && point < 0x800) || (length == 4 && point < 0x10000);
  const bool surrogate = point >= 0xD800 && point <= 0xDFFF;
  if (overlong || surrogate || point > 0x10FFFF) {
    return {0, lead};
  }
  return {length, point};
}

namespace {

// Calls each with every character of text and its bytes, in order.
template <typename Each>
void ForEachCharacter(std::string_view text, Each&& each) {
  while (!text.empty()) {
    const Character character = FirstCharacter(text);
    const std::size_t length = std::max<std::size_t>(character.length, 1);
    each(character, text.substr(0, length));
    text.remove_prefix(length);
  }
}

struct Range {
  std::uint32_t first;
  std::uint32_t last;
};

// Characters that show nothing of themselves yet may change how a line reads or where it ends,
// from Unicode 15.1.0: the second set of control characters (Cc), the line and paragraph
// separators (Zl, Zp), every format character (Cf: the soft hyphen, zero-width spaces and
// joiners, the bidirectional marks, embeddings and isolates, the byte order mark, invisible
// operators, tags) and every Default_Ignorable_Code_Point of DerivedCoreProperties.txt (the
// Hangul fillers, the combining grapheme joiner, Khmer's inherent vowels, the variation selectors,
// and the code points kept unassigned for more of them).
constexpr std::array kInvisible{
    Range{0x0080, 0x009F},   Range{0x00AD, 0x00AD},   Range{0x034F, 0x034F},
    Range{0x0600, 0x0605},   Range{0x061C, 0x061C},   Range{0x06DD, 0x06DD},
    Range{0x070F, 0x070F},   Range{0x0890, 0x0891},   Range{0x08E2, 0x08E2},
    Range{0x115F, 0x1160},   Range{0x17B4, 0x17B5},   Range{0x180B, 0x180F},
    Range{0x200B, 0x200F},   Range{0x2028, 0x202E},   Range{0x2060, 0x206F},
    Range{0x3164, 0x3164},   Range{0xFE00, 0xFE0F},   Range{0xFEFF, 0xFEFF},
    Range{0xFFA0, 0xFFA0},   Range{0xFFF0, 0xFFFB},   Range{0x110BD, 0x110BD},
    Range{0x110CD, 0x110CD}, Range{0x13430, 0x1343F}, Range{0x1BCA0, 0x1BCA3},
    Range{0x1D173, 0x1D17A}, Range{0xE0000, 0xE0FFF},
};

bool IsInvisible(std::uint32_t point) {
  return std::any_of(kInvisible.begin(), kInvisible.end(), [&](const Range& range) {
    return point >= range.first && point <= range.last;
  });
}

// \u and four hexadecimal digits, or \U and eight past the first 65536 code points.
void AppendCodePoint(std::string& out, std::uint32_t point) {
  const bool wide = point > 0xFFFF;
  out += wide ? "\\U" : "\\u";
  for (unsigned shift = wide ? 28 : 12;; shift -= 4) {
    out += kHexLower[(point >> shift) & 0xFU];
    if (shift == 0) {
      break;
    }
  }
}

}  // namespace

std::string Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  ForEachCharacter(text, [&](const Character& character, std::string_view bytes) {
    if (character.length == 0) {
      AppendEscaped(out, "\\x", static_cast<std::uint8_t>(character.point), kHexUpper);
    } else if (character.point == '\n') {
      out += "\\n";
    } else if (character.point == '\r') {
      out += "\\r";
    } else if (character.point == '\t') {
      out += "\\t";
    } else if (character.point < 0x20 || character.point == 0x7F) {
      AppendEscaped(out, "\\x", static_cast<std::uint8_t>(character.point), kHexLower);
    } else if (IsInvisible(character.point)) {
      AppendCodePoint(out, character.point);
    } else {
      out += bytes;
    }
  });
  return out;
}

std::string QuotedExcerpt(std::string_view text, char quote) {
  std::size_t characters = 0;
  std::size_t shownBytes = 0;
  ForEachCharacter(text, [&](const Character&, std::string_view bytes) {
    if (++characters <= kExcerptCharacters) {
      shownBytes += bytes.size();
    }
  });
  std::string out(1, quote);
  out += Printable(text.substr(0, shownBytes));
  if (characters <= kExcerptCharacters) {
    return out + quote;
  }
  return out + "..." + quote + " (" + std::to_string(characters) + " characters)";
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
    case ErrorCode::NotAFile:
      return {.number = 75, .description = "Path/File access error"};
    case ErrorCode::NotTheSettingsFile:
      return {.number = 54, .description = "Not the game's settings file"};
    case ErrorCode::DiskFull:
      return {.number = 61, .description = "Disk full"};
    case ErrorCode::FileBusy:
      return {.number = 55, .description = "File already open"};
    case ErrorCode::OutOfMemory:
      return {.number = 7, .description = "Out of memory"};
    case ErrorCode::DeviceIoError:
      break;
  }
  return {.number = 57, .description = "Device I/O error"};
}

namespace {

// Whether the system's reason says no more than the error's description: nothing, or the same
// words in any case, with or without a full stop.
bool SaysOnlyTheDescription(ErrorCode code, std::string_view reason) {
  if (reason.empty()) {
    return true;
  }
  if (reason.ends_with('.')) {
    reason.remove_suffix(1);
  }
  return SameIgnoringAsciiCase(reason, Describe(code).description);
}

// The one place a report's detail is written from its parts.
std::string DetailOf(ErrorCode code, const std::optional<FileFault>& file, const std::string& given,
                     const std::string& outcome) {
  std::string detail = given;
  if (file.has_value()) {
    detail = QuotedFileName(file->opened, file->named);
    if (!SaysOnlyTheDescription(code, file->reason)) {
      detail.append(": ").append(file->reason);
    }
  }
  if (!outcome.empty()) {
    detail.append("; ").append(outcome);
  }
  return detail;
}

std::string QuotedPath(const std::filesystem::path& path) {
  return "\"" + Printable(PathText(path)) + "\"";
}

}  // namespace

RunTimeError::RunTimeError(ErrorCode code, std::optional<FileFault> file, std::string detail,
                           std::string outcome)
    : std::runtime_error(ReportLine(code, DetailOf(code, file, detail, outcome))),
      m_code(code),
      m_file(std::move(file)),
      m_given(std::move(detail)),
      m_outcome(std::move(outcome)),
      m_detail(DetailOf(m_code, m_file, m_given, m_outcome)) {}

RunTimeError::RunTimeError(ErrorCode code, std::string detail)
    : RunTimeError(code, std::nullopt, std::move(detail), {}) {}

RunTimeError::RunTimeError(ErrorCode code, FileFault file)
    : RunTimeError(code, std::move(file), {}, {}) {}

std::string RunTimeError::Reason() const {
  if (!m_file.has_value()) {
    return m_given;
  }
  if (SaysOnlyTheDescription(m_code, m_file->reason)) {
    return std::string(Description());
  }
  return m_file->reason;
}

RunTimeError RunTimeError::WithWhatBecameOfTheFile(std::string_view outcome) const {
  std::string said = m_outcome;
  said.append(said.empty() ? "" : "; ").append(outcome);
  return {m_code, m_file, m_given, said};
}

std::string PathText(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return {utf8.begin(), utf8.end()};
}

std::string QuotedFileName(const std::filesystem::path& opened,
                           const std::filesystem::path& named) {
  if (opened == named) {
    return QuotedPath(named);
  }
  return QuotedPath(opened) + " (Windows' copy of " + QuotedPath(named) + ")";
}

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  const auto lower = [](char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  };
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [&](char x, char y) { return lower(x) == lower(y); });
}

std::string ReportText(const RunTimeError& error) {
  std::string text = "Run-time error '" + std::to_string(error.Number()) + "':\n\n";
  text += error.Description();
  if (!error.Detail().empty()) {
    text += "\n\n" + error.Detail();
  }
  return text;
}

}  // namespace errors
