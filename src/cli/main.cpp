// pelgro-cli: the command-line front end for batch use.
#include <cstdio>

#include <QCoreApplication>

#include "app/AllocatorTuning.h"
#include "app/UserPrompts.h"
#include "app/spreadsheet/SpreadsheetApp.h"
#include "CliCommands.h"
#include "CliOptions.h"
#include "CliPrompts.h"
#include "support/RemoveOnSignal.h"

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
    switch (parsed.options->command) {
    case Command::Help:
        std::fputs(usageText().toLocal8Bit().constData(), stdout);
        return 0;
    case Command::Version:
        std::printf("pelgro-cli %s\n", PELGRO_VERSION_STRING);
        return 0;
    case Command::Run:
        pelgro::SpreadsheetApp::leaveClosedWorkbooksToExit();
        return runCommand(*parsed.options);
    case Command::Structure:
        return structureCommand(*parsed.options);
    }
    return 2;
}
