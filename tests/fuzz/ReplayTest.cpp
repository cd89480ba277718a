// Replays a fuzz target's seed corpus and its regression inputs as an ordinary test, so
// that the normal build keeps every input that once crashed a reader passing. A target that
// fails aborts the test, and the last "replaying" line names the input.
#include <cstdint>
#include <cstdio>

#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

QStringList inputsUnder(const QStringList& folders)
{
    QStringList files;
    for (const QString& folder : folders) {
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(it.next());
    }
    files.removeIf([](const QString& f) { return f.endsWith(QLatin1String(".md")); });
    files.sort();
    return files;
}

void replay(const QStringList& files)
{
    for (const QString& path : files) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray bytes = file.readAll();
        std::fprintf(stderr, "replaying %s\n", QFile::encodeName(path).constData());
        std::fflush(stderr);
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                               static_cast<std::size_t>(bytes.size()));
    }
}

} // namespace

TEST(FuzzReplay, EveryCorpusAndRegressionInputPasses)
{
    const QStringList files = inputsUnder(
        {QString::fromUtf8(PELGRO_FUZZ_CORPUS), QString::fromUtf8(PELGRO_FUZZ_REGRESSIONS)});
    ASSERT_FALSE(files.isEmpty()) << "no seed corpus in " << PELGRO_FUZZ_CORPUS;
    replay(files);
}

// Inputs that show a bug not yet fixed (known-bugs/README.md names each). The targets step
// around these bugs so that fuzzing can go on; PELGRO_FUZZ_KNOWN_BUGS turns that off. Run
// with --gtest_also_run_disabled_tests (best in the sanitizer build) to see whether they
// are fixed.
TEST(FuzzReplay, DISABLED_KnownBugs)
{
    qputenv("PELGRO_FUZZ_KNOWN_BUGS", "1");
    replay(inputsUnder({QString::fromUtf8(PELGRO_FUZZ_KNOWN_BUGS)}));
}
