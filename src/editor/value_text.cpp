#include "editor/value_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "errors/run_time_error.h"

namespace editor {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string WithoutBlanks(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  for (const char c : text) {
    if (c != ' ' && c != '\t' && c != '\n') {
      kept += c;
    }
  }
  return kept;
}

// The longest leading number of text: [sign] (digits [. digits] | . digits) [e|E [sign] digits].
struct LeadingNumber {
  std::string_view number;  // without a leading '+', which std::from_chars does not take
  // Where the leading significant digit stands, as a power of ten, plus the exponent written:
  // tells a magnitude beyond double's range from one too small for it.
  long long magnitude = 0;
  bool hasNonZeroDigit = false;
};

LeadingNumber ScanLeadingNumber(std::string_view text) {
  LeadingNumber scanned;
  std::size_t start = 0;
  std::size_t pos = 0;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    start = text[pos] == '+' ? 1 : 0;
    ++pos;
  }
  const std::size_t integerStart = pos;
  long long firstSignificant = 0;
  while (pos < text.size() && IsDigit(text[pos])) {
    if (!scanned.hasNonZeroDigit && text[pos] != '0') {
      scanned.hasNonZeroDigit = true;
      firstSignificant = static_cast<long long>(pos - integerStart);
    }
    ++pos;
  }
  const std::size_t integerDigits = pos - integerStart;
  std::size_t fractionDigits = 0;
  if (pos < text.size() && text[pos] == '.') {
    std::size_t fraction = pos + 1;
    while (fraction < text.size() && IsDigit(text[fraction])) {
      if (!scanned.hasNonZeroDigit && text[fraction] != '0') {
        scanned.hasNonZeroDigit = true;
        firstSignificant =
            static_cast<long long>(integerDigits) + static_cast<long long>(fraction - pos - 1);
      }
      ++fraction;
    }
    fractionDigits = fraction - pos - 1;
    if (integerDigits > 0 || fractionDigits > 0) {
      pos = fraction;
    }
  }
  if (integerDigits == 0 && fractionDigits == 0) {
    return {};
  }
  scanned.magnitude = static_cast<long long>(integerDigits) - 1 - firstSignificant;
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    std::size_t exponent = pos + 1;
    bool negative = false;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) {
      negative = text[exponent] == '-';
      ++exponent;
    }
    if (exponent < text.size() && IsDigit(text[exponent])) {
      constexpr long long kSaturated = std::numeric_limits<int>::max();
      long long written = 0;
      while (exponent < text.size() && IsDigit(text[exponent])) {
        written = std::min(kSaturated, written * 10 + (text[exponent] - '0'));
        ++exponent;
      }
      scanned.magnitude += negative ? -written : written;
      pos = exponent;
    }
  }
  scanned.number = text.substr(start, pos - start);
  return scanned;
}

// Callers name the box or value in their own report (InPlaceOfTheNumber); this one says only what
// was wrong.
constexpr std::string_view kUnnamed = "The number";

// U+2212 minus sign, U+2013 en dash, U+2012 figure dash, U+FE63 small hyphen-minus and U+FF0D
// fullwidth hyphen-minus, in UTF-8.
constexpr std::array<std::string_view, 5> kTypographicMinuses{
    "\xE2\x88\x92", "\xE2\x80\x93", "\xE2\x80\x92", "\xEF\xB9\xA3", "\xEF\xBC\x8D"};
[[noreturn]] void ThrowOverflow() { throw OverflowError(kUnnamed); }

std::int16_t ValueOf(const LeadingNumber& scanned) {
  if (scanned.number.empty() || !scanned.hasNonZeroDigit) {
    return 0;
  }
  double value = 0;
  const auto* const first = scanned.number.data();
  const auto* const last = first + scanned.number.size();
  const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
  if (error == std::errc::result_out_of_range) {
    if (scanned.magnitude > 0) {
      ThrowOverflow();
    }
    return 0;
  }
  if (error != std::errc{} || end != last) {
    return 0;
  }
  // The default floating-point environment rounds to nearest, halves to the even neighbour.
  const double rounded = std::nearbyint(value);
  if (rounded < std::numeric_limits<std::int16_t>::min() ||
      rounded > std::numeric_limits<std::int16_t>::max()) {
    ThrowOverflow();
  }
  return static_cast<std::int16_t>(rounded);
}

}  // namespace

errors::RunTimeError OverflowError(std::string_view what) {
  return {errors::ErrorCode::Overflow,
          std::string(what) + ", which is outside the range -32768 to 32767."};
}

errors::RunTimeError NotANumberError(std::string_view what) {
  return {errors::ErrorCode::TypeMismatch, std::string(what) + ", which is not a number."};
}

errors::RunTimeError TypographicMinusError(std::string_view what) {
  return {errors::ErrorCode::TypeMismatch,
          std::string(what) +
              ", whose minus sign is not the one of the - key: type the minus with the - key."};
}

void RefuseTypographicMinus(std::string_view text) {
  const std::string kept = WithoutBlanks(text);
  for (const std::string_view minus : kTypographicMinuses) {
    if (std::string_view(kept).starts_with(minus)) {
      throw TypographicMinusError(kUnnamed);
    }
  }
}

errors::RunTimeError InPlaceOfTheNumber(const errors::RunTimeError& error, std::string_view what) {
  std::string detail = error.Detail();
  if (detail.starts_with(kUnnamed)) {
    detail.replace(0, kUnnamed.size(), what);
  }
  return {error.Code(), detail};
}

std::string FormatValue(std::int16_t value) { return std::to_string(value); }

std::int16_t ParseValue(std::string_view text) {
  return ValueOf(ScanLeadingNumber(WithoutBlanks(text)));
}

std::int16_t ParseWholeValue(std::string_view text) {
  RefuseTypographicMinus(text);
  const std::string kept = WithoutBlanks(text);
  const LeadingNumber scanned = ScanLeadingNumber(kept);
  if (scanned.number.empty() ||
      scanned.number.data() + scanned.number.size() != kept.data() + kept.size()) {
    throw NotANumberError(kUnnamed);
  }
  return ValueOf(scanned);
}

}  // namespace editor
