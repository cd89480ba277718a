#pragma once

#include <functional>
#include <memory>

namespace pelgro {
class Workbook;
}

namespace pelgro::fuzz {

// What the engine does with any workbook a reader returns: the text and number forms of
// the cells (bounded, so that a huge sheet costs little), then the header walk. A workbook
// without a location is placed in the scratch folder first, as readWorkbookFile would
// place it beside its file (the messages name that folder, which must exist).
void useLikeTheEngine(Workbook& workbook);

// Runs a reader on fuzzed bytes: a refusal (WorkbookFormatError, AppError) is a good answer,
// a workbook that was read is then used as the engine would use it.
void readAndUseLikeTheEngine(const std::function<std::unique_ptr<Workbook>()>& read);

// Runs GetHeaderRow and GetLastRow on the workbook and checks their results against their
// contracts: a workbook without a "data" sheet ends in error 17 after one message; otherwise
// the last row is the lowest non-empty cell of its column at or above the used area, the
// header row the lowest non-numeric column-A cell above it, and every column-A cell between
// them numeric. Any other outcome ends the process through fuzzFailure.
void checkHeaderWalk(const Workbook& workbook);

} // namespace pelgro::fuzz
