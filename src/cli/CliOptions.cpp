/*
 * Turns the words of the command line into a CliOptions, or into one error line that the caller
 * prints. The raw bytes go through argumentEncodingError first, because parseArguments works on
 * QStrings, where a badly encoded name has already been changed. The parser reads the command,
 * then walks the options once, and last makes the checks that need several options together. It
 * judges only the form of the input: whether a folder, file or column exists is left to the
 * command.
 */
#include "CliOptions.h"

#include <filesystem>

#include "support/KeyedMap.h"
#include "support/PathLookup.h"

namespace pelgro::cli {

namespace {

// Lists the options that take exactly one value. --files is absent because it takes a varying
// number, and --quiet and --yes because they take none. A new entry also needs a branch in
// parseArguments, or its value is read and dropped.
bool takesValue(const QString& option)
{
    static const QStringList kValued = {
        QStringLiteral("--folder"),
        QStringLiteral("--key"),
        QStringLiteral("--output-column"),
        QStringLiteral("--data-column"),
        QStringLiteral("--output"),
        QStringLiteral("--jobs"),
    };
    return kValued.contains(option);
}

// The structure refuses a list that names a column twice, compared as it compares that
// list, and would blame its sample workbook; the option that repeats is named here instead.
QString repeatedColumn(const QString& option, const QStringList& names, KeyCompare compare)
{
    // Grows in step with names until the first repeat, so a position here is also the position in
    // names. With "Total", "Date", "total" under Text, the third folds to the entry at 0 and the
    // message can quote names[0] beside it.
    QStringList seen;
    for (const QString& name : names) {
        const QString folded = foldKey(compare, name);
        const qsizetype earlier = seen.indexOf(folded);
        if (earlier < 0) {
            seen.append(folded);
            continue;
        }
        QString repeat =
            QStringLiteral("the column \"%1\" is given twice with %2").arg(name, option);
        if (compare == KeyCompare::Text)
            repeat += QStringLiteral(" (as \"%1\" and \"%2\"; names are compared ignoring case)")
                          .arg(names[earlier], name);
        return repeat;
    }
    return QString();
}

} // namespace

QString argumentEncodingError(int argc, const char* const* argv)
{
#ifdef Q_OS_UNIX
    for (int i = 1; i < argc; ++i) {
        // A path keeps the argument's bytes as they came, which a QString would not, so the check
        // sees what the shell passed.
        const std::filesystem::path argument(argv[i]);
        if (!keepsItsName(argument))
            return QStringLiteral("the argument \"%1\" is not valid UTF-8: rename the file or "
                                  "folder it names")
                .arg(qtPath(argument));
    }
#else
    Q_UNUSED(argc);
    Q_UNUSED(argv);
#endif
    return QString();
}

QString usageText()
{
    return QStringLiteral(
        "Usage:\n"
        "  pelgro-cli run [--folder DIR | --files FILE...] [--key NAME]... [--output-column NAME]...\n"
        "                 [--data-column NAME] [--output PATH] [--jobs N] [--quiet] [--yes]\n"
        "  pelgro-cli structure [--folder DIR | --files FILE...]\n"
        "  pelgro-cli --help | --version\n"
        "\n"
        "run        consolidates a screen into one output workbook.\n"
        "           --folder DIR   process the files of every immediate sub-folder of DIR\n"
        "           --files FILE.. process the given workbooks (in this order)\n"
        "           Without either, the stored last folder and processing mode are used.\n"
        "           --key, --output-column (repeatable, in order) and --data-column set the\n"
        "           file structure, --output the output workbook, for this run only; the\n"
        "           stored settings fill in the rest and are never changed.\n"
        "           --jobs N       threads for the run, its own among them (default: processors)\n"
        "           --quiet        no progress line\n"
        "           --yes          replace an existing output file without asking\n"
        "structure  shows the sample workbook, its columns, the saved choices and whether\n"
        "           they match.\n"
        "\n"
        "Exit status: 0 finished, 1 cancelled or failed, 2 bad usage.\n");
}

// Expects the arguments without the program's name. The result holds either options or an error,
// and the first fault found ends the parse. A single-valued option given again replaces the
// earlier value, as a second --files replaces the whole list, while --key and --output-column add
// up in order.
ParseResult parseArguments(const QStringList& arguments)
{
    ParseResult result;
    auto fail = [&result](const QString& message) {
        result.options.reset();
        result.error = message;
        return result;
    };
    if (arguments.isEmpty())
        return fail(QStringLiteral("a command is needed (run or structure); see pelgro-cli --help"));

    CliOptions options;
    const QString& command = arguments.first();
    // Help and version return before the remaining words are looked at, so "--help --bogus"
    // succeeds. They count only as the first word: in "run --help" the second is refused as an
    // unknown option.
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        options.command = Command::Help;
        result.options = options;
        return result;
    }
    if (command == QLatin1String("--version")) {
        options.command = Command::Version;
        result.options = options;
        return result;
    }
    if (command == QLatin1String("run"))
        options.command = Command::Run;
    else if (command == QLatin1String("structure"))
        options.command = Command::Structure;
    else
        return fail(QStringLiteral("unknown command \"%1\"; see pelgro-cli --help").arg(command));

    // Every branch leaves i on the last word it used, so the loop's own step lands on the next
    // option.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (arg == QLatin1String("--files")) {
            QStringList files;
            // Everything up to the next option is a file; "--" ends the options so that a
            // file whose name starts with a dash can still be given.
            bool literal = false;
            // Looks one word ahead so that the option ending the list stays unread for the outer
            // loop. In "run --files a.xlsx --quiet" it stops with i at 2, and the outer loop goes
            // on at 3 with --quiet.
            while (i + 1 < arguments.size()) {
                const QString& next = arguments[i + 1];
                // Only the first "--" is dropped; after it, every remaining word is a file, even
                // one spelled like an option.
                if (!literal && next == QLatin1String("--")) {
                    literal = true;
                    ++i;
                    continue;
                }
                if (!literal && next.startsWith(QLatin1String("--")))
                    break;
                files.append(next);
                ++i;
            }
            if (files.isEmpty())
                return fail(QStringLiteral("--files needs at least one file"));
            options.files = files;
            continue;
        }
        if (arg == QLatin1String("--quiet")) {
            options.quiet = true;
            continue;
        }
        if (arg == QLatin1String("--yes")) {
            options.yes = true;
            continue;
        }
        if (!takesValue(arg))
            return fail(QStringLiteral("unknown option \"%1\"; see pelgro-cli --help").arg(arg));
        if (i + 1 >= arguments.size())
            return fail(QStringLiteral("%1 needs a value").arg(arg));
        // The next word is the value whatever it looks like, so a column name may begin with
        // dashes.
        const QString value = arguments[++i];
        if (arg == QLatin1String("--folder"))
            options.folder = value;
        else if (arg == QLatin1String("--key"))
            options.keys.append(value);
        else if (arg == QLatin1String("--output-column"))
            options.outputColumns.append(value);
        else if (arg == QLatin1String("--data-column"))
            options.dataColumn = value;
        else if (arg == QLatin1String("--output"))
            options.output = value;
        else if (arg == QLatin1String("--jobs")) {
            bool ok = false;
            // Text that is no number, or too large for an int, clears ok. Zero is refused as well,
            // which keeps 0 in jobs meaning that the option was not given.
            options.jobs = value.toInt(&ok);
            if (!ok || options.jobs < 1 || options.jobs > 1024)
                return fail(QStringLiteral("--jobs needs a whole number from 1 to 1024"));
        }
    }
    // Tests whether the options were given, not what they hold, so an empty --folder value still
    // conflicts with --files.
    if (options.folder && options.files)
        return fail(QStringLiteral("give either --folder or --files, not both"));
    // Each list is checked only within itself: one name may be both a key and an output column.
    // When both lists repeat a name, the key is reported.
    for (const QString& repeat :
         {repeatedColumn(QStringLiteral("--key"), options.keys, KeyCompare::Binary),
          repeatedColumn(QStringLiteral("--output-column"), options.outputColumns,
                         KeyCompare::Text)}) {
        if (!repeat.isEmpty())
            return fail(repeat);
    }
    if (options.command == Command::Structure
        && (!options.keys.isEmpty() || !options.outputColumns.isEmpty() || options.dataColumn
            || options.output))
        return fail(QStringLiteral("structure takes only --folder or --files"));
    result.options = options;
    return result;
}

} // namespace pelgro::cli
