#pragma once

#include <QtGlobal>

// The desktop program's start before and around the window system: what needs no display,
// what is said when there is none, and what the desktop hands over.
namespace pelgro::GuiStart {

// --help and --version need no window, so they are answered before the window system is
// asked for a display. Returns the exit status, or -1 when the window is to open.
int answerWithoutWindow(int argc, char** argv);

// False, after one line on stderr, when no display is named (and no platform plugin is
// chosen, which needs none of ours).
bool displayNamed();

// From here until windowSystemStarted, the window system's messages are held back, and its
// fatal one (no display can be reached) ends the program with one line and exit status 1
// instead of an abort.
void holdStartMessages();
// Prints what was held back, as it came.
void windowSystemStarted();

// The desktop entry hands over the workbooks it was asked to open: the window then starts
// in selected-files mode at the first one's folder, where the user picks the files to run.
// Call after the application object exists (it takes its own options out of argv).
void startAtWorkbookFolder(int argc, char** argv);

} // namespace pelgro::GuiStart
