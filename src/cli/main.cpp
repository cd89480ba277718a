// pelgro-cli: the command-line front end for batch use.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <QCoreApplication>

#include "app/AllocatorTuning.h"
#include "app/UserPrompts.h"
#include "spreadsheet/SpreadsheetApp.h"
#include "CliCommands.h"
#include "CliOptions.h"
#include "CliPrompts.h"
#include "support/RemoveOnSignal.h"

namespace {

int runCommandLine(const pelgro::cli::CliOptions& options)
{
    using namespace pelgro::cli;
    switch (options.command) {
    case Command::Help:
        std::fputs(usageText().toLocal8Bit().constData(), stdout);
        return 0;
    case Command::Version:
        std::printf("pelgro-cli %s\n", PELGRO_VERSION_STRING);
        return 0;
    case Command::Run:
        pelgro::SpreadsheetApp::leaveClosedWorkbooksToExit();
        return runCommand(options);
    case Command::Structure:
        return structureCommand(options);
    case Command::Check:
        return checkCommand(options);
    case Command::Verify:
        return verifyCommand(options);
    }
    return 2;
}

// What was printed must have arrived: a script reading a full disk's output would take a
// cut-off answer for the whole one.
int checkedStandardOutput(int code)
{
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return code;
    std::fprintf(stderr, "pelgro-cli: write error on standard output: %s\n",
                 errno ? std::strerror(errno) : "unknown error");
    return code == 0 ? 1 : code;
}

} // namespace

int main(int argc, char** argv)
{
    pelgro::tuneAllocator();
    pelgro::installRemoveOnSignal();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("PELGRO"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PELGRO_VERSION_STRING));
    pelgro::cli::CliPrompts prompts;
    pelgro::setUserPrompts(&prompts);

    using namespace pelgro::cli;
    if (const QString error = argumentEncodingError(argc, argv); !error.isEmpty()) {
        std::fprintf(stderr, "pelgro-cli: %s\n", error.toLocal8Bit().constData());
        return 2;
    }
    const ParseResult parsed = parseArguments(QCoreApplication::arguments().mid(1));
    if (!parsed.options) {
        std::fprintf(stderr, "pelgro-cli: %s\n", parsed.error.toLocal8Bit().constData());
        return 2;
    }
    return checkedStandardOutput(runCommandLine(*parsed.options));
}
