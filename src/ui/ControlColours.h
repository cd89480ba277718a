#pragma once

class QWidget;

namespace pelgro::basFuncs {

// Enables or disables a control together with its input background: the palette's normal
// input background (Base of the active group) when enabled, the greyed window background
// when disabled. A null control is ignored.
void EnableControl(QWidget* control, bool enabled);

} // namespace pelgro::basFuncs

namespace pelgro {
using basFuncs::EnableControl;
} // namespace pelgro
