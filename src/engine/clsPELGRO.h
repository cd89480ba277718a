#pragma once

#include <memory>

#include <QString>
#include <QStringList>

namespace pelgro {

class RunEvents;
struct RunExtras;

// The processing engine: one object performs one run over a processing folder's
// sub-folders (folder mode) or a list of selected files, and saves the output workbook.
// It reaches the user through the installed UserPrompts and reports progress to events.
class clsPELGRO {
public:
    explicit clsPELGRO(RunEvents* events = nullptr);
    ~clsPELGRO();
    clsPELGRO(const clsPELGRO&) = delete;
    clsPELGRO& operator=(const clsPELGRO&) = delete;

    // Returns normally when the run finished or the user confirmed a stop; fails with
    // AppError 17 in every other case (the cause has been shown or reported).
    void ProcessFolders(const QString& folder, const QStringList& files);
    // Asks for a stop; the run asks the user at its next workbook.
    void StopProcess();
    bool Running() const;

    // How many threads the run may use, its own among them; below 2 it reads each workbook
    // when it reaches it, with more the others read ahead, and from 3 on one of them moves
    // the cells into the output.
    void setReadAheadJobs(int jobs);
    // The optional outputs beside the workbook; none by default.
    void setExtras(const RunExtras& extras);
    // The files the run wrote beside the output workbook (the heat maps and their
    // index.html), full paths in the order written; empty before the save.
    QStringList writtenFiles() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace pelgro
