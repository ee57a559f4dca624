/*
 * Holds the command-line tool's Linux program name and example calls as constant data.
 */
#include "cli/conventions.h"

namespace cli {

// In the last example, the unquoted $(...) makes the shell split show's output into separate
// arguments for set.
const SystemConventions kSystemConventions{
    .programName = "settings-ini",
    .helpSwitch = "",
    .examples =
        "  settings-ini get settings.ini current-level\n"
        "  settings-ini set settings.ini current-level=1 max-tanks=4\n"
        "  settings-ini set copy.ini $(settings-ini show settings.ini)\n"};

}  // namespace cli
