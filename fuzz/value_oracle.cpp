#include "value_oracle.h"

#include <locale.h>

#include <cmath>
#include <cstdlib>

namespace oracle {

namespace {

bool IsDigitAt(const std::string& s, std::size_t i) {
  return i < s.size() && s[i] >= '0' && s[i] <= '9';
}

std::size_t SkipDigits(const std::string& s, std::size_t i) {
  while (IsDigitAt(s, i)) {
    ++i;
  }
  return i;
}

// The length of the number at the start of s: sign, digits, full stop and digits, exponent.
std::size_t NumberLength(const std::string& s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    ++i;
  }
  const std::size_t digitsStart = i;
  i = SkipDigits(s, i);
  bool anyDigit = i > digitsStart;
  if (i < s.size() && s[i] == '.') {
    const std::size_t afterStop = SkipDigits(s, i + 1);
    anyDigit = anyDigit || afterStop > i + 1;
    i = afterStop;
  }
  if (!anyDigit) {
    return 0;
  }
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) {
      ++j;
    }
    if (IsDigitAt(s, j)) {
      i = SkipDigits(s, j);
    }
  }
  return i;
}

double ToDouble(const std::string& number) {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
  return strtod_l(number.c_str(), nullptr, c);
}

}  // namespace

std::optional<std::int16_t> ValueOf(std::string_view text) {
  std::string s;
  for (const char c : text) {
    if (c != ' ' && c != '\t' && c != '\n') {
      s += c;
    }
  }
  const std::size_t length = NumberLength(s);
  if (length == 0) {
    return 0;
  }
  const double value = ToDouble(s.substr(0, length));
  if (std::isinf(value)) {
    return std::nullopt;
  }
  double rounded = std::floor(value);
  const double rest = value - rounded;
  if (rest > 0.5 || (rest == 0.5 && std::fmod(rounded, 2.0) != 0.0)) {
    rounded += 1.0;
  }
  if (rounded < -32768.0 || rounded > 32767.0) {
    return std::nullopt;
  }
  return static_cast<std::int16_t>(rounded);
}

std::string DigitsOf(std::int16_t value) {
  int magnitude = value < 0 ? -static_cast<int>(value) : value;
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + magnitude % 10));
    magnitude /= 10;
  } while (magnitude > 0);
  return value < 0 ? "-" + digits : digits;
}

}  // namespace oracle
