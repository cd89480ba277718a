#pragma once

#include <QString>

namespace pelgro::cli {

// One updating progress line on stderr, shown only when stderr is a terminal and not quiet.
class ProgressLine {
public:
    static ProgressLine& instance();

    void setEnabled(bool enabled);
    void show(const QString& text);
    // Removes the line so that a message can be printed in its place.
    void clear();

private:
    bool enabled_ = false;
    bool shown_ = false;
};

} // namespace pelgro::cli
