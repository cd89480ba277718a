#pragma once

#include <memory>

#include <QString>
#include <QStringList>

#include "CheckFinding.h"

namespace pelgro {

class RunEvents;

// The check of a screen: reads every workbook a run over the same folder or files would
// read, with the same settings, readers and read-ahead, and lists every problem that would
// stop the run (errors) or that the run accepts without a word (warnings), without writing
// anything and without stopping at the first. The first error it lists is the one the run
// stops at, with the run's message. What it finds does not depend on the number of jobs.
// It shows nothing: the caller presents the result. One object performs one check.
class ScreenCheck {
public:
    explicit ScreenCheck(RunEvents* events = nullptr);
    ~ScreenCheck();
    ScreenCheck(const ScreenCheck&) = delete;
    ScreenCheck& operator=(const ScreenCheck&) = delete;

    // Threads to read with, as a run takes them (below 2: one workbook after the other).
    void setJobs(int jobs);
    // folder and files as clsPELGRO::ProcessFolders takes them.
    CheckResult Check(const QString& folder, const QStringList& files);
    // Ends the check at its next workbook with what it has found; safe from any thread.
    void StopProcess();
    bool Running() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace pelgro
