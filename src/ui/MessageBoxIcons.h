#pragma once

#include <QIcon>
#include <QPixmap>

// The message box's own numbered pictures, compiled into the program as resources.
namespace pelgro::MessageBoxIcons {

// Ids run from 1 to kCount. What they show: 1-4 yellow road signs with an arrow down, left,
// right and up; 5 books; 6 check mark; 7 alarm clock; 8 red disc with a white X (errors);
// 9 stop sign; 10 floppy disk; 11 warning triangle; 12 yellow disc with "!"; 13 smiling face
// (run finished); 14 sad face; 15 speech bubble with "i"; 16 magenta disc with "i";
// 17 blue disc with "i" (structure changed); 18 key; 19 envelope; 20 notepad; 21 pencil;
// 22 speech bubble with "?" (stop question); 23 green disc with "?"; 24 recycling bin;
// 25 traffic light; 26 waste bin; 27 wrench (settings to check).
constexpr int kCount = 27;

bool Exists(int id);

// The picture of an id at 32 or 16 pixels; a null pixmap for an unknown id or size.
QPixmap Picture(int id, int size = 32);

// Both sizes of an id; a null icon for an unknown id.
QIcon Icon(int id);

} // namespace pelgro::MessageBoxIcons
