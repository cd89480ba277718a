#include "clsPELGRO.h"

#include <algorithm>

#include "app/DisplayPaths.h"
#include "app/FolderListing.h"
#include "app/MailSwitch.h"
#include "app/services/basFuncs.h"
#include "app/services/basGeneral.h"
#include "app/services/basGlobals.h"
#include "app/settings/basSettings.h"
#include "spreadsheet/SpreadsheetApp.h"
#include "spreadsheet/Workbook.h"
#include "structure/WorkbookHelpers.h"
#include "clsPELGROImpl.h"
#include "OutputWorkbookPath.h"
#include "RunEvents.h"
#include "RunMessages.h"
#include "WorkbookReadAhead.h"
#include "structure/MissingColumns.h"
#include "structure/clsStructure.h"
#include "support/AppError.h"
#include "support/FileIdentity.h"
#include "support/clsFileSys.h"

namespace pelgro {

clsPELGRO::clsPELGRO(RunEvents* events)
    : d(std::make_unique<Impl>(events))
{
}

clsPELGRO::~clsPELGRO() = default;

void clsPELGRO::ProcessFolders(const QString& folder, const QStringList& files)
{
    d->ProcessFolders(folder, files);
}

void clsPELGRO::StopProcess()
{
    d->mbStopRequested = true;
}

bool clsPELGRO::Running() const
{
    return d->mbRunning;
}

void clsPELGRO::setReadAheadJobs(int jobs)
{
    d->readAheadJobs = jobs;
}

void clsPELGRO::setExtras(const RunExtras& extras)
{
    d->extras = extras;
}

QStringList clsPELGRO::writtenFiles() const
{
    return d->writtenFiles;
}

clsPELGRO::Impl::Impl(RunEvents* runEvents)
    : events(runEvents)
{
}

clsPELGRO::Impl::~Impl()
{
    // Whatever a failed run left open is discarded unsaved.
    try {
        StopReadAhead();
        moStructure.reset();
        mwsOutput = nullptr;
        mwbOutput = nullptr;
        mwsSource = nullptr;
        mwbSource = nullptr;
        mdicKeyRows.removeAll();
        outputCells.clear();
        replicationMarks.clear();
        mdicRepColumns.removeAll();
        moIdColumns.reset();
    } catch (...) {
    }
    basFuncs::CloseExcel(mxlApp);
}

// With a manifest, the run is recorded however it ends: finished, stopped, or failed with the
// first message it showed.
void clsPELGRO::Impl::ProcessFolders(const QString& folder, const QStringList& files)
{
    if (!extras.manifest) {
        RunFolders(folder, files);
        return;
    }
    runStarted = QDateTime::currentDateTimeUtc();
    FirstMessage first;
    firstMessage = &first;
    try {
        RunFolders(folder, files);
    } catch (...) {
        firstMessage = nullptr;
        QString message = first.text();
        if (message.isEmpty()) {
            try {
                throw;
            } catch (const std::exception& e) {
                message = QString::fromUtf8(e.what());
            } catch (...) {
            }
        }
        try {
            WriteManifest(QStringLiteral("failed"), message);
        } catch (const std::exception& e) {
            basFuncs::ReportError(e, QStringLiteral("frmMain.ProcessFolders"), QString(),
                                  {.show = true, .log = true, .mail = mailOnError()});
        }
        throw;
    }
    firstMessage = nullptr;
    try {
        FinishManifest(); // begun by SaveOutput
    } catch (const std::exception& e) {
        basFuncs::ReportError(e, QStringLiteral("frmMain.ProcessFolders"), QString(),
                              {.show = true, .log = true, .mail = mailOnError()});
        raiseCancelled();
    }
}

void clsPELGRO::Impl::RunFolders(const QString& folder, const QStringList& files)
{
    try {
        mbRunning = true;
        msFolder = folder;
        mvFiles = files;
        RefuseOutputFormat();
        mxlApp = std::make_unique<SpreadsheetApp>();
        CheckStructure();
        mlNextRow = 2;
        mxlApp->setVisible(false);
        mxlApp->setScreenUpdating(false);
        mxlApp->setDisplayAlerts(false);
        mwbOutput = mxlApp->add();
        while (mwbOutput->worksheetCount() > 1)
            mwbOutput->deleteWorksheet(1);
        mwsOutput = &mwbOutput->worksheet(1);
        mwsOutput->setName(basGlobals::GetFileSys().GetFileTitle(msFolder, false));
        // Without a workbook no sheet of a saved format limits the output.
        if (!extras.noWorkbook)
            outputLimits = savedSheetLimits(configuredOutputWorkbookPath());
        WriteOutputHeader();
        ResolveExtrasColumns();
        if (!basSettings::IsFolderMode()) {
            miFolders = 1;
            miFolder = 1;
            RefuseOutputAmongInputs({mvFiles});
            StartReadAhead({mvFiles});
            ProcessFileList(mvFiles);
        } else {
            const QStringList subFolders = listSubFolders(msFolder);
            miFolders = static_cast<std::int16_t>(subFolders.size());
            // Every list is known before the first workbook is read, so that the read-ahead
            // can run on across sub-folders.
            std::vector<QStringList> lists;
            for (const QString& subFolder : subFolders)
                lists.push_back(listFiles(subFolder));
            RefuseOutputAmongInputs(lists);
            StartReadAhead(lists);
            for (size_t i = 0; i < lists.size(); ++i) {
                ++miFolder;
                if (lists[i].isEmpty()) {
                    basGeneral::ShowMessageBox(
                        emptySubFolderMessage(basGlobals::GetFileSys().GetFileTitle(
                            subFolders[static_cast<qsizetype>(i)], false)),
                        {QStringLiteral("OK")}, basGlobals::kAppTitle, MsgIcon::Error,
                        MsgDefault::First, MsgSound::Beep);
                    raiseCancelled();
                }
                ProcessFileList(lists[i]);
            }
        }
        StopReadAhead();
        FillOutputSheet();
        // The replication columns close up once, over the whole run: closing them up per
        // list would move a column that a later list still writes to by number.
        DeleteEmptyColumns();
        AppendIdColumns();
        SaveOutput();
    } catch (const std::exception& e) {
        StopReadAhead();
        // A stopped run keeps what it has placed; any other end drops it.
        const auto* appError = dynamic_cast<const AppError*>(&e);
        if (!appError || !appError->isStopConfirmed())
            EndRunCancelled(e);
        runStopped = true;
        try {
            FillOutputSheet();
            DeleteEmptyColumns();
            SaveOutput();
        } catch (const std::exception& saveError) {
            EndRunCancelled(saveError);
        }
        mbRunning = false;
        return;
    }
    mbRunning = false;
}

void clsPELGRO::Impl::CheckStructure()
{
    if (!moStructure)
        moStructure = std::make_unique<clsStructure>();
    moStructure->Constructor(msFolder, mvFiles, nullptr);
    mdicRepColumns.setCompareMode(KeyCompare::Binary);
    mdicKeyRows.setCompareMode(KeyCompare::Text);
    if (moStructure->Discrepancy()) {
        basGeneral::ShowMessageBox(structureMismatchMessage(moStructure->SampleFileUsed(true)),
                                   {QStringLiteral("OK")}, basGlobals::kAppTitle, MsgIcon::Wrench,
                                   MsgDefault::First, MsgSound::Beep);
        // The message names no column; a typo in one is found by name here.
        basFuncs::ShowErrorCause(missingColumnsCause(*moStructure), false);
        raiseCancelled();
    }
    outputColumns = moStructure->OutputColsArray();
    keyColumns = moStructure->KeyColsArray();
    dataColumn = moStructure->DataColumn();
}

void clsPELGRO::Impl::ProcessFileList(const QStringList& files)
{
    const clsFileSys& fs = basGlobals::GetFileSys();
    QString current;
    try {
        const int count = static_cast<int>(files.size());
        for (int i = 0; i < count; ++i) {
            current = files[i];
            ProcessFile(current, fs.GetFileTitle(current, true), i + 1, count);
        }
    } catch (...) {
        if (basSettings::IsFolderMode())
            raiseErrorMessage(QStringLiteral("Error while processing folder ") +
                              displayFolderPath(fs.GetFilePath(current, false), true));
        throw;
    }
}

void clsPELGRO::Impl::StartReadAhead(const std::vector<QStringList>& lists)
{
    if (readAheadJobs < 2)
        return;
    QStringList all;
    for (const QStringList& list : lists)
        all += list;
    // The run's columns stay as checked against the sample for the whole run, so each worker
    // can locate them, and build the keys, in the workbook it has just read.
    const RunColumns columns{keyColumns, outputColumns, dataColumn, mdicKeyRows.compareMode()};
    // The engine's own thread is one of the jobs, and the one the run waits on: with a
    // worker for every processor it would have to share one. It files the keys and places
    // the cells itself: a thread for either (moving the cells into the grid, filing the keys
    // ahead) changed a run of 1,500 workbooks by less than the run-to-run noise, at 2
    // processors and at 15.
    readAhead = std::make_unique<WorkbookReadAhead>(
        std::move(all), readAheadJobs - 1,
        [columns](const Workbook& workbook) { return PrepareWorkbook(workbook, columns); },
        HashesInputs());
}

void clsPELGRO::Impl::StopReadAhead()
{
    readAhead.reset();
}

void clsPELGRO::Impl::RefuseOutputFormat()
{
    if (extras.noWorkbook)
        return;
    const QString refusal = outputFormatRefusal(basSettings::GetOutputFilePath());
    if (refusal.isEmpty())
        return;
    basGeneral::ShowMessageBox(refusal, {QStringLiteral("OK")}, basGlobals::kAppTitle,
                               MsgIcon::Error, MsgDefault::First, MsgSound::Beep);
    raiseCancelled();
}

void clsPELGRO::Impl::RefuseOutputAmongInputs(const std::vector<QStringList>& lists)
{
    for (const QString& output : OutputTargets())
        RefuseOutputAmongInputs(lists, output);
}

void clsPELGRO::Impl::RefuseOutputAmongInputs(const std::vector<QStringList>& lists,
                                              const QString& output)
{
    const FileIdentity outputFile(output);
    if (!outputFile.exists())
        return;
    for (const QStringList& list : lists) {
        for (const QString& file : list) {
            if (!outputFile.isSameFileAs(file))
                continue;
            basGeneral::ShowMessageBox(outputAmongInputsMessage(output), {QStringLiteral("OK")},
                                       basGlobals::kAppTitle, MsgIcon::Error, MsgDefault::First,
                                       MsgSound::Beep);
            raiseCancelled();
        }
    }
}

void clsPELGRO::Impl::SaveOutput()
{
    WriteExtras();
    if (extras.sourcesSheet)
        LookUpFiles(sources);
    BeginManifest();
    if (!extras.noWorkbook) {
        AddSourcesSheet();
        // The save may use as many processors as the reading did.
        mwbOutput->saveAs(configuredOutputWorkbookPath(), std::max(1, readAheadJobs));
        NoteWrittenFile(configuredOutputWorkbookPath());
    }
    WriteCsvFiles();
    StartManifest(runStopped ? QStringLiteral("stopped") : QStringLiteral("finished"),
                  runStopped && firstMessage ? firstMessage->text() : QString());
    mxlApp->close(mwbOutput);
    mwsOutput = nullptr;
    mwbOutput = nullptr;
    mxlApp->quit();
    mxlApp.reset();
}

void clsPELGRO::Impl::raiseErrorMessage(const QString& text)
{
    if (events)
        events->ErrorMessage(text);
}

void clsPELGRO::Impl::EndRunCancelled(const std::exception& error)
{
    const auto* appError = dynamic_cast<const AppError*>(&error);
    if (!appError || !appError->isCancelled())
        basFuncs::ReportError(error, QStringLiteral("frmMain.ProcessFolders"), QString(),
                              {.show = true, .log = true, .mail = mailOnError()});
    mbRunning = false;
    raiseCancelled();
}

void clsPELGRO::Impl::raiseMessage(const QString& text)
{
    if (events)
        events->Message(text);
}

} // namespace pelgro
