#pragma once

#include <QString>

namespace pelgro::fuzz {

// Once per process: a private settings store and data folder (so that nothing a target
// does can mail an error report or touch the user's files), and prompts that answer every
// message box silently and count them.
void prepareEnvironment();

// A private folder for files a target writes; removed when the process ends.
const QString& scratchFolder();

// How many message boxes the silent prompts have answered so far.
int promptsShown();

// Ends the process with a message: an oracle of a target found a wrong result.
[[noreturn]] void fuzzFailure(const QString& what);

} // namespace pelgro::fuzz
