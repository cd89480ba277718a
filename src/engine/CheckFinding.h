#pragma once

#include <cstdint>
#include <vector>

#include <QString>

namespace pelgro {

// One problem the check of a screen found. An error is one a run would stop at; a warning
// one a run accepts without a word. Places are 0 or empty where the finding has none; the
// other file and row are set where it has two places (both rows of a duplicate key, both
// workbooks of a conflict).
struct CheckFinding {
    enum class Severity { Error, Warning };

    Severity severity = Severity::Error;
    QString kind; // one word with hyphens, e.g. "duplicate-key"
    QString file; // full path; empty for a finding about the screen or a folder
    QString sheet;
    std::int32_t row = 0;
    QString column;
    QString key; // the key text as the run's messages show it
    int replicate = 0;
    QString value;
    QString detail; // for an error, the message the run stops with
    QString otherFile;
    std::int32_t otherRow = 0;

    bool isError() const { return severity == Severity::Error; }
    QString severityText() const
    {
        return isError() ? QStringLiteral("error") : QStringLiteral("warning");
    }
};

// What a check found, in the order a run meets it (folder, file, row), and what it looked at.
struct CheckResult {
    std::vector<CheckFinding> findings;
    int workbooks = 0;   // workbooks read
    int subFolders = -1; // -1 when the selected files were checked
    bool stopped = false;

    int errors() const;
    int warnings() const;
    // "3 errors, 5 warnings in 300 workbooks (12 sub-folders)"
    QString summary() const;
};

// A finding on one line: severity, kind, place and the detail with its line breaks as
// spaces.
QString findingLine(const CheckFinding& finding);

} // namespace pelgro
