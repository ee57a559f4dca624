#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace errors {

// Every failure the editor reports is one of these.
enum class ErrorCode {
  Overflow,
  // A text given where only a number may stand.
  TypeMismatch,
  FileNotFound,
  PathNotFound,
  PermissionDenied,
  // A folder where a file was to be.
  NotAFile,
  // A file that holds text, which the game's binary settings file never does.
  NotTheSettingsFile,
  DiskFull,
  DeviceIoError,
  // Another copy of this program kept the file locked for longer than a write waits.
  FileBusy,
  OutOfMemory,
};

struct ErrorInfo {
  int number;
  std::string_view description;
};

// The one table of error numbers and descriptions; the numbers are those of the classic Basic
// run-time errors, which players of the game's era know from its own tools.
[[nodiscard]] ErrorInfo Describe(ErrorCode code);

// A failure on a file, as data: the file opened, the name it was given (they differ where Windows'
// copy was opened in the named file's place), and the operating system's reason as it gave it.
struct FileFault {
  std::filesystem::path opened;
  std::filesystem::path named;
  std::string reason;
};

class RunTimeError : public std::runtime_error {
 public:
  // detail says what in particular went wrong: which box or value, and what it holds.
  RunTimeError(ErrorCode code, std::string detail);
  // A failure on a file, whose detail names the file (QuotedFileName) and then the system's
  // reason, unless that says no more than the description ("Permission denied" twice).
  RunTimeError(ErrorCode code, FileFault file);

  [[nodiscard]] ErrorCode Code() const { return m_code; }
  [[nodiscard]] int Number() const { return Describe(m_code).number; }
  [[nodiscard]] std::string_view Description() const { return Describe(m_code).description; }
  // The whole detail, as the report gives it, followed by what became of the file if that is said.
  [[nodiscard]] const std::string& Detail() const { return m_detail; }
  // The file the failure is on, or nothing for a failure on no file.
  [[nodiscard]] const std::optional<FileFault>& File() const { return m_file; }
  // Why, beyond the file named: the system's reason, or the description where that said no more;
  // for a failure on no file, its detail. What became of the file is not part of it.
  [[nodiscard]] std::string Reason() const;

  // This failure, its report followed by what then became of the file.
  [[nodiscard]] RunTimeError WithWhatBecameOfTheFile(std::string_view outcome) const;

 private:
  RunTimeError(ErrorCode code, std::optional<FileFault> file, std::string detail,
               std::string outcome);

  ErrorCode m_code;
  std::optional<FileFault> m_file;
  // The detail of a failure on no file, without the outcome.
  std::string m_given;
  std::string m_outcome;
  std::string m_detail;
};

// The path as the user reads it, in UTF-8 whatever the locale.
[[nodiscard]] std::string PathText(const std::filesystem::path& path);

// The file opened for the path named, as every report names it: its path quoted, escaped as
// Printable does, and where it is the copy Windows keeps in the named file's place, whose copy:
// "C:\Users\...\VirtualStore\...\settings.ini" (Windows' copy of "C:\Program Files\...").
[[nodiscard]] std::string QuotedFileName(const std::filesystem::path& opened,
                                         const std::filesystem::path& named);

// Whether a and b are the same text but for the case of the ASCII letters A to Z.
[[nodiscard]] bool SameIgnoringAsciiCase(std::string_view a, std::string_view b);

// The first character of UTF-8 text: its length in bytes and its code point, or a length of 0 for
// a byte that begins no well-formed sequence (which is then the point) and for empty text.
struct Utf8Character {
  std::size_t length;
  std::uint32_t point;
};
[[nodiscard]] Utf8Character FirstCharacter(std::string_view text);

// text as it may be shown on one line of a terminal or in a message box: control characters
// written as \n, \r, \t, \x1b or \u009b, characters that show nothing (line and paragraph
// separators, bidirectional controls, zero-width and other format characters, Hangul fillers,
// variation selectors and Unicode's other default ignorable ones) as \u2028, \u3164 or
// \U000e0001, and each byte that is not part of UTF-8 as \xFF.
// Backslashes stay as they are, so a Windows path reads as typed and escaping twice changes
// nothing.
[[nodiscard]] std::string Printable(std::string_view text);

// How many characters of a text a report quotes.
inline constexpr std::size_t kExcerptCharacters = 40;
// A text a user gave, as a report quotes it: Printable between two quote characters; one longer
// than kExcerptCharacters is cut after them, with "..." and its length in characters after it,
// as in "1234567890123456789012345678901234567890..." (100000 characters).
[[nodiscard]] std::string QuotedExcerpt(std::string_view text, char quote = '"');

// The text of the error report the user sees: number, description, then the detail.
[[nodiscard]] std::string ReportText(const RunTimeError& error);
// The same report on one line, for a console or a log: also what() of every RunTimeError.
[[nodiscard]] std::string ReportLine(ErrorCode code, const std::string& detail);
[[nodiscard]] std::string ReportLine(const RunTimeError& error);

}  // namespace errors
