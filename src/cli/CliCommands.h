#pragma once

#include "CliOptions.h"

namespace pelgro::cli {

// Each returns the process exit status: 0 finished, 1 cancelled or failed.
int runCommand(const CliOptions& options);
int structureCommand(const CliOptions& options);
// 0 when the check found no errors (warnings allowed), 1 when it found some or could not
// check, 2 for bad usage.
int checkCommand(const CliOptions& options);
// Checks the files a provenance manifest lists: 0 when every one matches, 1 otherwise.
int verifyCommand(const CliOptions& options);

} // namespace pelgro::cli
