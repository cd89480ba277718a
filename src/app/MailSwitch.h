#pragma once

namespace pelgro {

// Whether reports are mailed: "Send Email on Error" is non-zero. A setting that cannot be
// read counts as off, so that a report about one error never fails on another.
bool mailOnError() noexcept;

} // namespace pelgro
