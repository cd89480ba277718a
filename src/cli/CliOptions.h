#pragma once

#include <optional>

#include <QString>
#include <QStringList>

namespace pelgro::cli {

enum class Command {
    Run,
    Structure,
    Check,
    Help,
    Version,
    Verify,
};

struct CliOptions {
    Command command = Command::Help;
    std::optional<QString> folder;
    std::optional<QStringList> files;
    QStringList keys;
    QStringList outputColumns;
    std::optional<QString> dataColumn;
    std::optional<QString> output;
    std::optional<QString> report; // check only: where to write the findings
    int jobs = 0;                  // 0: one per processor
    bool quiet = false;
    bool yes = false;
    // The replicate QC sheets and the plate heat maps (RunExtras).
    bool qc = false;
    std::optional<double> cvThreshold;
    std::optional<QString> heatMaps;
    std::optional<QString> plateColumn;
    std::optional<QString> wellColumn;
    // The extras beside the output (run only).
    QString longCsv;
    QString wideCsv;
    bool noWorkbook = false;
    bool manifest = false;
    bool sourcesSheet = false;
    // verify: the manifest to check.
    QString manifestFile;
};

struct ParseResult {
    std::optional<CliOptions> options;
    QString error; // one line, when options is empty
};

// Reads "COMMAND [OPTION]..." as GNU tools read options ("--name value", "--name=value",
// "--" ending the options). Help wins wherever "--help" or "-h" stands. A repeated --key is
// refused here; the output columns are checked by repeatedOutputColumn once the data column
// is known.
ParseResult parseArguments(const QStringList& arguments);

// The error line when the output columns name one column twice, compared as the file
// structure compares them (ignoring case, after taking out every entry that names the data
// column); empty when they do not.
QString repeatedOutputColumn(const QStringList& outputColumns, const QString& dataColumn);

// The error line for the first of the program's arguments whose bytes are not UTF-8, which
// would name another file, or none, once read; empty when every one is. Unix only, where
// arguments are bytes.
QString argumentEncodingError(int argc, const char* const* argv);

QString usageText();

} // namespace pelgro::cli
