// ParseValue over the texts of the number rules and over long texts, against the floor of
// std::from_chars converting the same number with nothing to skip.
#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include "editor/value_text.h"
#include "errors/run_time_error.h"
#include "interleaved.h"

namespace {

const std::vector<std::string> kInRange{"12abc",
                                        "",
                                        "abc",
                                        " 7 ",
                                        "1 000",
                                        "1e3",
                                        "-4.5",
                                        "4.51",
                                        "32767",
                                        "-32768",
                                        "32767.4",
                                        "2.5",
                                        "3.5",
                                        "-2.5",
                                        "0.5",
                                        ".5",
                                        "5.",
                                        "&H10",
                                        "0x10",
                                        "inf",
                                        "nan",
                                        "1e-400",
                                        "0.49999999999999994",
                                        "+12",
                                        "1E-2",
                                        "5.e3"};
const std::vector<std::string> kOverflowing{"32768", "-32769", "32767.5", "1e400"};

// The text as std::from_chars takes it: no blanks, no leading plus sign.
std::string Bare(const std::string& text) {
  std::string bare;
  std::copy_if(text.begin(), text.end(), std::back_inserter(bare),
               [](char c) { return c != ' ' && c != '\t' && c != '\n'; });
  if (!bare.empty() && bare[0] == '+') {
    bare.erase(0, 1);
  }
  return bare;
}

void ParseAll(const std::vector<std::string>& texts) {
  for (const std::string& text : texts) {
    try {
      benchmark::DoNotOptimize(editor::ParseValue(text));
    } catch (const errors::RunTimeError& error) {
      benchmark::DoNotOptimize(error.Number());
    }
  }
}

void ConvertAll(const std::vector<std::string>& bare) {
  for (const std::string& text : bare) {
    double value = 0;
    benchmark::DoNotOptimize(std::from_chars(text.data(), text.data() + text.size(), value));
    benchmark::DoNotOptimize(value);
  }
}

void Compare(benchmark::State& state, const std::vector<std::string>& texts) {
  std::vector<std::string> bare;
  std::transform(texts.begin(), texts.end(), std::back_inserter(bare), Bare);
  bench::Interleaved<2> runs({[&] { ParseAll(texts); }, [&] { ConvertAll(bare); }});
  bench::RunAll(state, runs);
  const auto count = static_cast<double>(texts.size());
  state.counters["per_text"] = bench::PerIteration(runs.Total(0) / count);
  state.counters["floor_per_text"] = bench::PerIteration(runs.Total(1) / count);
  state.counters["ratio"] = runs.Total(0) / runs.Total(1);
}

void ParseValueRuleTexts(benchmark::State& state) { Compare(state, kInRange); }
void ParseValueOverflowingTexts(benchmark::State& state) { Compare(state, kOverflowing); }

// A text of the given length, every fourth character a blank, reading as 7 after its zeros.
std::string LongText(std::size_t length) {
  std::string text;
  while (text.size() + 1 < length) {
    text += text.size() % 4 == 3 ? ' ' : '0';
  }
  return text + "7";
}

void ParseValueLongText(benchmark::State& state) {
  const auto length = static_cast<std::size_t>(state.range(0));
  const std::vector<std::string> text{LongText(length)};
  Compare(state, text);
  state.counters["per_char"] =
      bench::PerIteration(state.counters["per_text"].value / static_cast<double>(length));
}

}  // namespace

BENCHMARK(ParseValueRuleTexts);
BENCHMARK(ParseValueOverflowingTexts);
BENCHMARK(ParseValueLongText)->Arg(1'000)->Arg(10'000)->Arg(100'000);
