#pragma once

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

namespace bench {

// Runs each of a few operations once per iteration, in an order that turns round every time so
// none always runs first, and times each on its own.
template <std::size_t N>
class Interleaved {
 public:
  explicit Interleaved(std::array<std::function<void()>, N> operations)
      : m_operations(std::move(operations)) {}

  void RunOnce(std::size_t iteration) {
    for (std::size_t k = 0; k < N; ++k) {
      const std::size_t i = (iteration + k) % N;
      const auto start = std::chrono::steady_clock::now();
      m_operations[i]();
      m_nanoseconds[i] +=
          std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
              .count();
    }
  }

  [[nodiscard]] double Total(std::size_t i) const { return m_nanoseconds[i]; }

 private:
  std::array<std::function<void()>, N> m_operations;
  std::array<double, N> m_nanoseconds{};
};

// Runs the benchmark's iterations through interleaved.
template <std::size_t N>
void RunAll(benchmark::State& state, Interleaved<N>& interleaved) {
  std::size_t iteration = 0;
  for (auto _ : state) {
    interleaved.RunOnce(iteration++);
  }
}

// Nanoseconds per iteration of one operation, as a counter.
inline benchmark::Counter PerIteration(double totalNanoseconds) {
  return {totalNanoseconds, benchmark::Counter::kAvgIterations};
}

}  // namespace bench
