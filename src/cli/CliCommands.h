#pragma once

#include "CliOptions.h"

namespace pelgro::cli {

// Each returns the process exit status: 0 finished, 1 cancelled or failed.
int runCommand(const CliOptions& options);
int structureCommand(const CliOptions& options);

} // namespace pelgro::cli
