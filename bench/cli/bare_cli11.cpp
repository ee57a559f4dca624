// A bare CLI11 program with settings-ini's three commands and their arguments, that parses them
// and prints a fixed number with one write: what the argument parser alone costs a process.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  CLI::App app("bare", "bare");
  std::string file;
  std::string name;
  bool json = false;
  std::vector<std::string> assignments;
  CLI::App* show = app.add_subcommand("show");
  show->add_option("FILE", file)->required();
  show->add_flag("--json", json);
  CLI::App* get = app.add_subcommand("get");
  get->add_option("FILE", file)->required();
  get->add_option("NAME", name)->required();
  CLI::App* set = app.add_subcommand("set");
  set->add_option("FILE", file)->required();
  set->add_option("ASSIGNMENT", assignments)->required();
  app.require_subcommand(1);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError&) {
    return 2;
  }
  return ::write(STDOUT_FILENO, "20\n", 3) == 3 ? 0 : 1;
}
