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

namespace pelgro::testing {

// While it lives, the thread that made it, and every thread that thread starts meanwhile,
// is nobody (user and group 65534), for whom file modes bind; the saved user id stays root's,
// so that the end of its life gives the thread back its ids and capabilities. Other threads
// stay as they are. What that thread reaches meanwhile (a settings folder, a scratch
// folder) must be open to nobody. binding() is false when that could not be done here (then
// skip); a process that is not root is bound already.
class FileModesBind {
public:
    FileModesBind();
    ~FileModesBind();
    FileModesBind(const FileModesBind&) = delete;
    FileModesBind& operator=(const FileModesBind&) = delete;
    bool binding() const { return binding_; }

private:
    bool binding_ = false;
    bool dropped_ = false;
};

} // namespace pelgro::testing
