#pragma once

#include <functional>
#include <optional>

#include <QString>

namespace pelgro::testing {

// Runs call in a child process as an ordinary user, since file modes do not bind root: a
// child of root first drops to nobody (user and group 65534, no other groups). Returns the
// text call returned, for the parent to check with its full test output (a note instead when
// the child crashed); nothing when no such child could be run here (then skip). The folders
// that call reaches must be open to nobody.
std::optional<QString> textAsUnprivileged(const std::function<QString()>& call);
// The same for an action expected to fail: "<number> <description>" of the AppError it
// raises, "0 " when it raises none.
std::optional<QString> errorAsUnprivileged(const std::function<void()>& action);

} // namespace pelgro::testing
