#include "editor/value_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <limits>
#include <locale>
#include <string>

#include "errors/run_time_error.h"
#include "support/row_name.h"

namespace {

using editor::FormatValue;
using editor::ParseValue;
using editor::ParseWholeValue;

struct FormatCase {
  std::int16_t value;
  const char* text;
};

class FormatValueTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatValueTest, GivesBareDecimalDigitsWithAMinusWhenNegative) {
  EXPECT_EQ(FormatValue(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Values, FormatValueTest,
                         ::testing::Values(FormatCase{0, "0"}, FormatCase{-5, "-5"},
                                           FormatCase{120, "120"}, FormatCase{32767, "32767"},
                                           FormatCase{-32768, "-32768"}, FormatCase{1000, "1000"}));

struct ParseCase {
  const char* name;
  std::string text;
  std::int16_t value;
};

void PrintTo(const ParseCase& row, std::ostream* out) { *out << '"' << row.text << '"'; }
void PrintTo(const FormatCase& row, std::ostream* out) { *out << row.value; }

class ParseValueTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseValueTest, ReadsLenientlyAndRoundsHalvesToEven) {
  EXPECT_EQ(ParseValue(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ParseValueTest,
    ::testing::Values(
        // Plain numbers and signs.
        ParseCase{"Zero", "0", 0}, ParseCase{"Positive", "120", 120},
        ParseCase{"Negative", "-5", -5}, ParseCase{"PlusSign", "+7", 7},
        ParseCase{"LeadingZeros", "000042", 42}, ParseCase{"MinusZero", "-0", 0},
        // Blanks, tabs and line feeds are skipped wherever they stand; nothing else is.
        ParseCase{"BlankEachSide", " 7 ", 7}, ParseCase{"BlankInside", "1 000", 1000},
        ParseCase{"TabsAndLineFeeds", "\t-\n1\t2 ", -12},
        ParseCase{"BlankBetweenSignAndDigits", "- 3", -3},
        ParseCase{"CarriageReturnEndsTheNumber", "1\r2", 1},
        ParseCase{"NoBreakSpaceIsNotABlank",
                  "\xC2\xA0"
                  "5",
                  0},
        // The longest leading number is taken, the rest ignored.
        ParseCase{"TrailingLetters", "12abc", 12}, ParseCase{"SecondNumberIgnored", "3-4", 3},
        ParseCase{"TwoFullStops", "1.2.3", 1}, ParseCase{"CommaIsNotASeparator", "3,7", 3},
        // No number gives 0.
        ParseCase{"Empty", "", 0}, ParseCase{"OnlyBlanks", "  \t\n", 0},
        ParseCase{"Letters", "abc", 0}, ParseCase{"LoneSign", "-", 0},
        ParseCase{"LoneFullStop", ".", 0}, ParseCase{"SignAndFullStop", "-.", 0},
        ParseCase{"Infinity", "inf", 0}, ParseCase{"InfinityWord", "Infinity", 0},
        ParseCase{"NaN", "nan", 0},
        // No hexadecimal or octal prefixes.
        ParseCase{"BasicHexPrefix", "&H10", 0}, ParseCase{"BasicOctalPrefix", "&O17", 0},
        ParseCase{"CHexPrefix", "0x10", 0},
        // Fractions and exponents.
        ParseCase{"FractionWithoutInteger", ".5", 0}, ParseCase{"FractionOnly", ".75", 1},
        ParseCase{"IntegerWithFullStop", "5.", 5}, ParseCase{"Exponent", "1e3", 1000},
        ParseCase{"CapitalExponent", "1E3", 1000}, ParseCase{"SignedExponent", "25e-1", 2},
        ParseCase{"ExponentWithPlus", "2e+2", 200}, ParseCase{"ExponentWithoutDigits", "7e", 7},
        ParseCase{"ExponentSignWithoutDigits", "7e-", 7},
        ParseCase{"DExponentIsNotAnExponent", "1d3", 1},
        ParseCase{"TinyMagnitudeIsZero", "1e-400", 0},
        ParseCase{"HugeNegativeExponentWritten", "5e-99999999999999999999", 0},
        ParseCase{"ZeroWithHugeExponent", "0e999999", 0},
        // Rounding: halves to the even neighbour.
        ParseCase{"HalfDown", "2.5", 2}, ParseCase{"HalfUp", "3.5", 4},
        ParseCase{"NegativeHalf", "-2.5", -2}, ParseCase{"NegativeHalfDown", "-4.5", -4},
        ParseCase{"ZeroPointFive", "0.5", 0}, ParseCase{"OnePointFive", "1.5", 2},
        ParseCase{"JustAboveHalf", "4.51", 5}, ParseCase{"JustBelowHalf", "0.49999999999999994", 0},
        ParseCase{"NegativeJustBelowHalf", "-0.49999999999999994", 0},
        // The 16-bit limits.
        ParseCase{"Largest", "32767", 32767}, ParseCase{"Smallest", "-32768", -32768},
        ParseCase{"LargestRoundedDown", "32767.4", 32767},
        ParseCase{"SmallestRoundedUp", "-32768.5", -32768},
        ParseCase{"ManyDigits", "00000000000000000000000000000000000000012", 12}),
    test_support::RowName());

class ParseValueOverflowTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ParseValueOverflowTest, FailsWithAnOverflowError) {
  try {
    (void)ParseValue(GetParam());
    FAIL() << '"' << GetParam() << "\" gave no error";
  } catch (const errors::RunTimeError& error) {
    EXPECT_EQ(error.Code(), errors::ErrorCode::Overflow);
    EXPECT_EQ(error.Number(), 6);
    EXPECT_EQ(error.Description(), "Overflow");
  }
}

INSTANTIATE_TEST_SUITE_P(OutOfRange, ParseValueOverflowTest,
                         ::testing::Values("32768", "-32769", "32767.5", "-32768.6", "1e5",
                                           "99999999999999999999999", "1e400", "-1e400",
                                           "1e99999999999999999999", std::string(400, '9')));

class ParseWholeValueTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseWholeValueTest, TakesATextThatIsANumberAndNothingElseAsTheBoxWould) {
  EXPECT_EQ(ParseWholeValue(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
  EXPECT_EQ(ParseValue(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, ParseWholeValueTest,
    ::testing::Values(ParseCase{"BlankEachSide", " 42 ", 42}, ParseCase{"HalfDown", "2.5", 2},
                      ParseCase{"NegativeHalf", "-4.5", -4}, ParseCase{"Exponent", "1e3", 1000},
                      ParseCase{"BlankInside", "1 000", 1000},
                      ParseCase{"Smallest", "-32768", -32768}, ParseCase{"PlusSign", "+7", 7},
                      ParseCase{"TabsAndLineFeeds", "\t-\n1\t2 ", -12},
                      ParseCase{"FractionOnly", ".5", 0}, ParseCase{"IntegerWithFullStop", "5.", 5},
                      ParseCase{"SignedExponent", "25e-1", 2},
                      ParseCase{"TinyMagnitude", "1e-400", 0}, ParseCase{"MinusZero", "-0", 0}),
    test_support::RowName());

struct RefusedCase {
  const char* name;
  std::string text;
};

void PrintTo(const RefusedCase& row, std::ostream* out) { *out << '"' << row.text << '"'; }

class ParseWholeValueRefusalTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(ParseWholeValueRefusalTest, RefusesATextTheBoxWouldReadOnlyInPart) {
  try {
    (void)ParseWholeValue(GetParam().text);
    FAIL() << '"' << GetParam().text << "\" gave no error";
  } catch (const errors::RunTimeError& error) {
    EXPECT_EQ(error.Code(), errors::ErrorCode::TypeMismatch);
    EXPECT_EQ(error.Number(), 13);
    EXPECT_EQ(error.Description(), "Type mismatch");
    EXPECT_EQ(error.Detail(), "The number, which is not a number.");
  }
}

INSTANTIATE_TEST_SUITE_P(NotANumber, ParseWholeValueRefusalTest,
                         ::testing::Values(
                             // No digit at all.
                             RefusedCase{"Empty", ""}, RefusedCase{"OnlyBlanks", " \t\n"},
                             RefusedCase{"Letters", "abc"}, RefusedCase{"LetterLForOne", "l0"},
                             RefusedCase{"LoneSign", "-"}, RefusedCase{"LoneFullStop", "."},
                             RefusedCase{"TwoSigns", "--5"}, RefusedCase{"PlusThenMinus", "+-5"},
                             RefusedCase{"NoBreakSpace",
                                         "\xC2\xA0"
                                         "5"},
                             RefusedCase{"BasicHexPrefix", "&H10"}, RefusedCase{"Infinity", "inf"},
                             RefusedCase{"NaN", "nan"},
                             // Something after the number.
                             RefusedCase{"TrailingLetters", "12abc"},
                             RefusedCase{"SecondSign", "3-4"}, RefusedCase{"Comma", "1,5"},
                             RefusedCase{"Underscore", "1_000"}, RefusedCase{"CHexPrefix", "0x10"},
                             RefusedCase{"TwoFullStops", "1.2.3"},
                             RefusedCase{"ExponentWithoutDigits", "7e"},
                             RefusedCase{"DExponent", "1d3"}, RefusedCase{"CarriageReturn", "1\r2"},
                             RefusedCase{"OverflowWithLetters", "40000abc"}),
                         test_support::RowName());

// A minus pasted from a web page: refused with a word on the - key, by the whole reading and by
// the check the editor makes of a box, while the lenient reading alone still finds no number.
class TypographicMinusTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(TypographicMinusTest, IsRefusedWithAWordOnTheMinusKey) {
  const std::string expected =
      "The number, whose minus sign is not the one of the - key: type the minus with the - key.";
  for (const auto& read :
       {std::function<void()>([this] { (void)ParseWholeValue(GetParam().text); }),
        std::function<void()>([this] { editor::RefuseTypographicMinus(GetParam().text); })}) {
    try {
      read();
      ADD_FAILURE() << '"' << GetParam().text << "\" gave no error";
    } catch (const errors::RunTimeError& error) {
      EXPECT_EQ(error.Number(), 13);
      EXPECT_EQ(error.Detail(), expected);
      EXPECT_EQ(editor::InPlaceOfTheNumber(error, "SCL is given \"x\"").Detail(),
                "SCL is given \"x\", whose minus sign is not the one of the - key: type the "
                "minus with the - key.");
    }
  }
  EXPECT_EQ(ParseValue(GetParam().text), 0);
}

INSTANTIATE_TEST_SUITE_P(Minuses, TypographicMinusTest,
                         ::testing::Values(RefusedCase{"MinusSign",
                                                       "\xE2\x88\x92"
                                                       "5"},
                                           RefusedCase{"EnDash",
                                                       "\xE2\x80\x93"
                                                       "5"},
                                           RefusedCase{"FigureDash",
                                                       "\xE2\x80\x92"
                                                       "5"},
                                           RefusedCase{"SmallHyphenMinus",
                                                       "\xEF\xB9\xA3"
                                                       "5"},
                                           RefusedCase{"FullwidthHyphenMinus",
                                                       "\xEF\xBC\x8D"
                                                       "5"},
                                           RefusedCase{"AfterBlanks", " \t\xE2\x88\x92 5"},
                                           RefusedCase{"Alone", "\xE2\x88\x92"}),
                         test_support::RowName());

TEST(TypographicMinusTest, OnlyWhereTheSignWouldStand) {
  EXPECT_NO_THROW(editor::RefuseTypographicMinus("5\xE2\x88\x92"));
  EXPECT_NO_THROW(editor::RefuseTypographicMinus("-5"));
  EXPECT_NO_THROW(
      editor::RefuseTypographicMinus("\xE2\x88\x91"
                                     "5"));
  EXPECT_NO_THROW(editor::RefuseTypographicMinus(""));
}

TEST(ParseWholeValueTest, OverflowsAsTheBoxDoes) {
  for (const char* text : {"32768", "-32769", "32767.5", "1e400"}) {
    try {
      (void)ParseWholeValue(text);
      ADD_FAILURE() << '"' << text << "\" gave no error";
    } catch (const errors::RunTimeError& error) {
      EXPECT_EQ(error.Code(), errors::ErrorCode::Overflow) << text;
    }
  }
}

TEST(ParseWholeValueTest, InPlaceOfTheNumberPutsWhatWasGivenThere) {
  const auto named = [](const char* text) {
    try {
      (void)ParseWholeValue(text);
    } catch (const errors::RunTimeError& error) {
      return editor::InPlaceOfTheNumber(error, "SCL is given \"x\"").Detail();
    }
    return std::string("no error");
  };
  EXPECT_EQ(named("12abc"), "SCL is given \"x\", which is not a number.");
  EXPECT_EQ(named("40000"), "SCL is given \"x\", which is outside the range -32768 to 32767.");
}

TEST(ParseValueTest, AHundredThousandCharacterTextIsRead) {
  EXPECT_EQ(ParseValue("7" + std::string(99'999, 'x')), 7);
  EXPECT_EQ(ParseValue(std::string(99'999, ' ') + "7"), 7);
  EXPECT_THROW((void)ParseValue(std::string(100'000, '1')), errors::RunTimeError);
}

TEST(ParseValueTest, RoundTripsEverySixteenBitValue) {
  for (int v = std::numeric_limits<std::int16_t>::min();
       v <= std::numeric_limits<std::int16_t>::max(); ++v) {
    const auto value = static_cast<std::int16_t>(v);
    ASSERT_EQ(ParseValue(FormatValue(value)), value);
  }
}

// A user whose locale writes decimals with a comma still gets the full stop.
TEST(ValueTextLocaleTest, RulesHoldUnderACommaDecimalLocale) {
#ifdef _WIN32
  // Windows' C runtime names its locales by language and country; the C++ library knows only "C".
  const char* const german = std::setlocale(LC_ALL, "German_Germany.1252");
  ASSERT_NE(german, nullptr);
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
#else
  const char* const german = std::setlocale(LC_ALL, "de_DE.UTF-8");
  ASSERT_NE(german, nullptr) << "the de_DE.UTF-8 locale must be installed (scripts/deps does it)";
  std::locale::global(std::locale("de_DE.UTF-8"));
#endif
  EXPECT_EQ(ParseValue("2.5"), 2);
  EXPECT_EQ(ParseValue("4.51"), 5);
  EXPECT_EQ(ParseValue("3,7"), 3);
  EXPECT_EQ(ParseValue("1 000"), 1000);
  EXPECT_EQ(FormatValue(-32768), "-32768");
  EXPECT_EQ(FormatValue(12345), "12345");
  std::locale::global(std::locale::classic());
  std::setlocale(LC_ALL, "C");
}

}  // namespace
