// Times whole processes: each command once per round, in an order shuffled afresh every round,
// standard output to /dev/null. Prints the median wall time of each, in microseconds, one line per
// command in the order given; failed runs are counted and left out.
// Usage: process_rounds ROUNDS -- COMMAND... [-- COMMAND...]...
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Runs one command to its end; returns its wall time in microseconds, or a negative number when
// it did not exit with 0.
double TimedRun(std::vector<char*>& argv, const posix_spawn_file_actions_t& actions) {
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  if (::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    return -1;
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
  }
  const auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return -1;
  }
  return std::chrono::duration<double, std::micro>(end - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || std::string(argv[2]) != "--") {
    std::fprintf(stderr, "usage: process_rounds ROUNDS -- COMMAND... [-- COMMAND...]...\n");
    return 2;
  }
  const long rounds = std::strtol(argv[1], nullptr, 10);
  std::vector<std::vector<char*>> commands;
  for (int i = 2; i < argc; ++i) {
    if (std::string(argv[i]) == "--") {
      commands.emplace_back();
    } else {
      commands.back().push_back(argv[i]);
    }
  }
  for (auto& command : commands) {
    command.push_back(nullptr);
  }
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<std::vector<double>> times(commands.size());
  std::vector<long> failures(commands.size());
  // One round unmeasured first, so every program starts from a warm page cache.
  for (auto& command : commands) {
    (void)TimedRun(command, actions);
  }
  // A fresh order every round. Turning one order round would put every command after the same
  // neighbour each time, and a neighbour's traces (a journal commit just made, caches it filled)
  // would then favour or burden that command in every round.
  std::vector<std::size_t> order(commands.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::mt19937 shuffler(20261225U);
  for (long round = 0; round < rounds; ++round) {
    std::shuffle(order.begin(), order.end(), shuffler);
    for (const std::size_t i : order) {
      const double micros = TimedRun(commands[i], actions);
      if (micros < 0) {
        ++failures[i];
      } else {
        times[i].push_back(micros);
      }
    }
  }
  for (std::size_t i = 0; i < commands.size(); ++i) {
    if (failures[i] > 0) {
      std::fprintf(stderr, "%ld runs of %s failed\n", failures[i], commands[i][0]);
    }
  }
  for (auto& runs : times) {
    std::sort(runs.begin(), runs.end());
    const std::size_t n = runs.size();
    const double median = n == 0 ? 0 : (n % 2 ? runs[n / 2] : (runs[n / 2 - 1] + runs[n / 2]) / 2);
    std::printf("%.1f\n", median);
  }
  return 0;
}
