// settings-ini: reads and sets the values of a settings.ini from a script.
#include <string>
#include <vector>

#include "cli/process.h"

int main(int argc, char** argv) {
  return cli::RunAsProcess([&] { return std::vector<std::string>(argv + 1, argv + argc); });
}
