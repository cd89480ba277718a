#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "app/UserPrompts.h"
#include "app/settings/basSettings.h"

namespace pelgro::fuzz {

namespace {

class CountingPrompts final : public UserPrompts {
public:
    QString showMessageBox(const QString&, const QStringList& buttons, const QString&, int, int,
                           int) override
    {
        ++shown;
        return buttons.isEmpty() ? QString() : buttons.first();
    }
    Answer standardMessageBox(const QString&, Icon, Buttons, const QString&) override
    {
        ++shown;
        return Answer::Ok;
    }
    void processEvents() override {}

    int shown = 0;
};

CountingPrompts& prompts()
{
    static CountingPrompts instance;
    return instance;
}

QTemporaryDir& scratch()
{
    // In memory where there is such a file system: the round trip writes a file per input.
    static const QString base = QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                    ? QStringLiteral("/dev/shm")
                                    : QDir::tempPath();
    static QTemporaryDir dir(base + QStringLiteral("/pelgro-fuzz-XXXXXX"));
    return dir;
}

} // namespace

void prepareEnvironment()
{
    static const bool prepared = [] {
        if (!scratch().isValid())
            fuzzFailure(QStringLiteral("cannot create a scratch folder: ") +
                        scratch().errorString());
        const QString root = scratch().path();
        QDir().mkpath(root + QStringLiteral("/config"));
        QDir().mkpath(root + QStringLiteral("/data"));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("/data")));
        basSettings::SetSendEmailOnError(0);
        setUserPrompts(&prompts());
        return true;
    }();
    (void)prepared;
}

const QString& scratchFolder()
{
    prepareEnvironment();
    static const QString path = scratch().path() + QStringLiteral("/files");
    static const bool made = QDir().mkpath(path);
    (void)made;
    return path;
}

int promptsShown()
{
    return prompts().shown;
}

void fuzzFailure(const QString& what)
{
    std::fprintf(stderr, "fuzz oracle failed: %s\n", what.toUtf8().constData());
    // abort() skips the destructors; the scratch folder goes unless it is wanted for a look.
    if (qEnvironmentVariableIsSet("PELGRO_FUZZ_KEEP_SCRATCH"))
        std::fprintf(stderr, "scratch folder kept: %s\n",
                     QFile::encodeName(scratch().path()).constData());
    else
        scratch().remove();
    std::fflush(stderr);
    std::abort();
}

} // namespace pelgro::fuzz
