/*
 * Turns the command-line words after the program name into a CliOptions, or into a one-line error.
 * parseArguments picks the command from the first word and lets an ArgumentReader walk the rest,
 * filling one shared CliOptions that both work on; only then does it check options against each
 * other, since their order on the line is free. Two checks stand apart: argumentEncodingError
 * works on the raw argv bytes, and repeatedOutputColumn waits for a data column that the options
 * alone may not give.
 */
#include "CliOptions.h"

#include <cmath>
#include <filesystem>

#include "support/KeyedMap.h"
#include "support/PathLookup.h"
#include "support/Value.h"

namespace pelgro::cli {

namespace {

// Decides whether the reader may consume the next argument as a value. --files is absent because
// it takes a list, and --report is present although take() lets only check use it. A new valued
// option needs an entry here as well as a branch in setValue.
bool takesValue(const QString& option)
{
    static const QStringList kValued = {
        QStringLiteral("--folder"),        QStringLiteral("--key"),
        QStringLiteral("--output-column"), QStringLiteral("--data-column"),
        QStringLiteral("--output"),        QStringLiteral("--jobs"),
        QStringLiteral("--cv-threshold"),  QStringLiteral("--heatmaps"),
        QStringLiteral("--plate-column"),  QStringLiteral("--well-column"),
        QStringLiteral("--report"),        QStringLiteral("--long-csv"),
        QStringLiteral("--wide-csv"),
    };
    return kValued.contains(option);
}

// The structure refuses a list that names a column twice, compared as it compares that
// list, and would blame its sample workbook; the option that repeats is named here instead.
QString repeatedColumn(const QString& option, const QStringList& names, KeyCompare compare)
{
    // Holds the folded names in the order given. The loop returns at the first repeat, so
    // positions in seen and names stay equal and names[earlier] is the first spelling. With Text,
    // "Plate", "Well", "plate" finds earlier = 0 and reports "Plate" and "plate".
    QStringList seen;
    for (const QString& name : names) {
        const QString folded = foldKey(compare, name);
        const qsizetype earlier = seen.indexOf(folded);
        if (earlier < 0) {
            seen.append(folded);
            continue;
        }
        // Both texts go into one arg() call, so a column name that itself contains "%2" is not
        // filled in as a placeholder.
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
    // Starts at 1 because argv[0] is the program's own name.
    for (int i = 1; i < argc; ++i) {
        // Built from the raw bytes: a Unix path keeps them unchanged, whereas a QString made first
        // would already have lost the invalid ones.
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

// One text serves all commands, so "run --help" and "--help" have no separate wording to keep in
// step. An option added to the reader has to be added here by hand.
QString usageText()
{
    return QStringLiteral(
        "Usage:\n"
        "  pelgro-cli run [--folder DIR | --files FILE...] [--key NAME]... [--output-column "
        "NAME]...\n"
        "                 [--data-column NAME] [--output PATH] [--jobs N] [--quiet] [--yes]\n"
        "                 [--qc [--cv-threshold PCT]] [--heatmaps DIR [--plate-column NAME]\n"
        "                 [--well-column NAME]]\n"
        "                 [--long-csv PATH] [--wide-csv PATH] [--no-workbook] [--manifest]\n"
        "                 [--sources-sheet]\n"
        "  pelgro-cli structure [--folder DIR | --files FILE...] [--key NAME]...\n"
        "                 [--output-column NAME]... [--data-column NAME]\n"
        "  pelgro-cli check [--folder DIR | --files FILE...] [--key NAME]...\n"
        "                 [--output-column NAME]... [--data-column NAME] [--output PATH]\n"
        "                 [--report PATH] [--jobs N] [--quiet]\n"
        "  pelgro-cli verify MANIFEST\n"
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
        "           --qc           add the sheets \"QC\" (each row's replicate n, mean, SD,\n"
        "                          CV, min, max, flags) and \"QC plates\" (per plate and\n"
        "                          replicate: median, MAD, robust CV)\n"
        "           --cv-threshold PCT  flag a CV above PCT percent (default 20)\n"
        "           --heatmaps DIR one SVG heat map per plate and replicate, and DIR/index.html\n"
        "           --plate-column NAME, --well-column NAME  the output columns of plate and\n"
        "                          well (default: those written as plate_96 and well_96)\n"
        "           --long-csv PATH  also write a tidy CSV: one line per input row stored\n"
        "           --wide-csv PATH  also write the output sheet as CSV\n"
        "           --no-workbook    write no workbook (needs --long-csv or --wide-csv)\n"
        "           --manifest       write OUTPUT.manifest.json: every input and output file\n"
        "                            with its SHA-256, the settings and how the run ended\n"
        "           --sources-sheet  add a sheet \"Sources\" listing every input workbook\n"
        "structure  shows the sample workbook, its columns, the chosen columns and whether\n"
        "           they match; --key, --output-column and --data-column try other choices\n"
        "           without storing them.\n"
        "check      reads the screen as run would, writes no output, and lists every problem\n"
        "           a run would stop at (errors) or accept without a word (warnings), one\n"
        "           line each, then a summary; it takes run's options.\n"
        "           --report PATH  also write the findings to PATH (.csv or .xlsx)\n"
        "           Exit status: 0 no errors, 1 errors found, 2 bad usage.\n"
        "verify     hashes every file a manifest lists again and names each that changed,\n"
        "           moved or vanished; exit status 0 when all match, 1 otherwise.\n"
        "\n"
        "Every command takes --help. A value may follow its option as the next argument or\n"
        "after \"=\" (--output=out.xlsx); after \"--\" every argument is a file of --files.\n"
        "\n"
        "Exit status: 0 finished, 1 cancelled or failed, 2 bad usage.\n");
}

namespace {

// The options of one command, read as GNU tools read theirs: "--name value" or
// "--name=value", "--help" anywhere, and "--" after which nothing is an option.
class ArgumentReader {
public:
    // Keeps references to both arguments, so they must outlive the reader. The command has to be
    // set in options beforehand, because which options are accepted depends on it.
    ArgumentReader(const QStringList& arguments, CliOptions& options)
        : arguments_(arguments)
        , options_(options)
    {
    }

    // Empty when every argument was taken; otherwise the one-line reason.
    QString read()
    {
        // The index is a member because take() moves it on when an option uses the following
        // argument as its value. Index 0 is the command itself.
        for (i_ = 1; i_ < arguments_.size(); ++i_) {
            const QString error = take(arguments_[i_]);
            // Help ends the reading at once, so what follows it is not examined and the check
            // below is skipped: "run --files --help" asks for help and is no error.
            if (!error.isEmpty() || options_.command == Command::Help)
                return error;
        }
        // Found only at the end, because files may still come after other options, through a
        // second --files or after "--".
        if (filesGiven_ && (!options_.files || options_.files->isEmpty()))
            return QStringLiteral("--files needs at least one file");
        return QString();
    }

private:
    QString take(const QString& arg)
    {
        // Only a double dash or "-h" makes an option, so a name such as "-plate.xlsx" is an
        // operand. After "--" even "--help" is one.
        if (literal_ || (!arg.startsWith(QLatin1String("--")) && arg != QLatin1String("-h")))
            return operand(arg);
        if (arg == QLatin1String("--")) {
            literal_ = true;
            return QString();
        }
        // Splits at the first "=" only, so "--key=A=B" gives the name "--key" and the value "A=B".
        // "--key=" gives an empty value rather than none, which setValue then refuses instead of
        // taking the next argument.
        const qsizetype equals = arg.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? arg : arg.left(equals);
        const std::optional<QString> inlineValue =
            equals < 0 ? std::nullopt : std::optional<QString>(arg.mid(equals + 1));
        // Any option closes the file list, so in "--files a.xlsx --quiet b.xlsx" the last argument
        // is refused as unexpected. It must come before the --files branch, which opens the list
        // again.
        filesOpen_ = false;
        if (name == QLatin1String("--help") || name == QLatin1String("-h") ||
            name == QLatin1String("--quiet") || name == QLatin1String("--yes") ||
            name == QLatin1String("--qc") || isRunFlag(name)) {
            // Refuses "--quiet=no", which would otherwise switch on what the user meant to switch
            // off.
            if (inlineValue)
                return QStringLiteral("%1 takes no value").arg(name);
            flag(name);
            return QString();
        }
        if (name == QLatin1String("--files")) {
            filesGiven_ = true;
            filesOpen_ = true;
            // The list is created only once, so a second --files adds to the first one's
            // workbooks. With "--files=a.xlsx b.xlsx" the list stays open after the inline value
            // and holds both.
            if (!options_.files)
                options_.files = QStringList();
            if (inlineValue)
                options_.files->append(*inlineValue);
            return QString();
        }
        // For the other commands --report is reported like a name that does not exist.
        if (!takesValue(name) ||
            (name == QLatin1String("--report") && options_.command != Command::Check))
            return QStringLiteral("unknown option \"%1\"; see pelgro-cli %2 --help")
                .arg(name, commandName());
        if (inlineValue)
            return setValue(name, *inlineValue);
        if (i_ + 1 >= arguments_.size())
            return QStringLiteral("%1 needs a value").arg(name);
        // Stepping the index here keeps read() from seeing the value as an argument of its own.
        // The value is taken as it stands, even when it begins with "--".
        return setValue(name, arguments_[++i_]);
    }

    // Everything that is not an option is one of --files' workbooks.
    QString operand(const QString& arg)
    {
        // Either condition implies that --files was met and its list created, so the optional
        // holds a value here. The second one lets "--files a.xlsx --quiet -- b.xlsx" add b.xlsx
        // although --quiet closed the list.
        if (filesOpen_ || (literal_ && filesGiven_)) {
            options_.files->append(arg);
            return QString();
        }
        // Only the first operand can be the manifest; a second one finds the field filled and is
        // refused below.
        if (options_.command == Command::Verify && options_.manifestFile.isEmpty()) {
            options_.manifestFile = arg;
            return QString();
        }
        return QStringLiteral("unexpected argument \"%1\"; see pelgro-cli %2 --help")
            .arg(arg, commandName());
    }

    // These names are flags only for run. With another command they pass on to the test for valued
    // options, are not found there and end as unknown options.
    bool isRunFlag(const QString& name) const
    {
        return options_.command == Command::Run &&
               (name == QLatin1String("--no-workbook") || name == QLatin1String("--manifest") ||
                name == QLatin1String("--sources-sheet"));
    }

    // The last branch stands for --help and -h. A flag that take() accepts without a branch of its
    // own here would therefore turn the command into Help.
    void flag(const QString& name)
    {
        if (name == QLatin1String("--no-workbook"))
            options_.noWorkbook = true;
        else if (name == QLatin1String("--manifest"))
            options_.manifest = true;
        else if (name == QLatin1String("--sources-sheet"))
            options_.sourcesSheet = true;
        else if (name == QLatin1String("--quiet"))
            options_.quiet = true;
        else if (name == QLatin1String("--yes"))
            options_.yes = true;
        else if (name == QLatin1String("--qc"))
            options_.qc = true;
        else
            options_.command = Command::Help;
    }

    // Stores one value and returns an error line, or empty text when it was accepted. --key and
    // --output-column collect their values in order; the other options keep the last one given.
    QString setValue(const QString& name, const QString& value)
    {
        // An empty value names nothing: an empty --output would be taken as the working
        // folder, an empty --key as a column of no name.
        if (value.isEmpty())
            return QStringLiteral("%1 needs a value, not an empty text").arg(name);
        if (name == QLatin1String("--folder"))
            options_.folder = value;
        else if (name == QLatin1String("--key"))
            options_.keys.append(value);
        else if (name == QLatin1String("--output-column"))
            options_.outputColumns.append(value);
        else if (name == QLatin1String("--data-column"))
            options_.dataColumn = value;
        else if (name == QLatin1String("--output"))
            options_.output = value;
        else if (name == QLatin1String("--report"))
            options_.report = value;
        else if (name == QLatin1String("--long-csv"))
            options_.longCsv = value;
        else if (name == QLatin1String("--wide-csv"))
            options_.wideCsv = value;
        else if (name == QLatin1String("--jobs")) {
            bool ok = false;
            options_.jobs = value.toInt(&ok);
            // 0 is refused although CliOptions uses it, because there it means that no number was
            // given. toInt reads whole decimal numbers only, so "4.5" and "0x10" fail too.
            if (!ok || options_.jobs < 1 || options_.jobs > 1024)
                return QStringLiteral("--jobs needs a whole number from 1 to 1024");
        } else if (name == QLatin1String("--cv-threshold")) {
            const std::optional<double> percent = parseNumber(value);
            // Infinity and NaN are refused as well: no CV compares as above either, so nothing
            // would ever be flagged. 0 is allowed.
            if (!percent || !std::isfinite(*percent) || *percent < 0)
                return QStringLiteral("--cv-threshold needs a number of percent, 0 or more");
            options_.cvThreshold = *percent;
        } else if (name == QLatin1String("--heatmaps")) {
            if (value.isEmpty())
                return QStringLiteral("--heatmaps needs a folder");
            options_.heatMaps = value;
        } else if (name == QLatin1String("--plate-column"))
            options_.plateColumn = value;
        else if (name == QLatin1String("--well-column"))
            options_.wellColumn = value;
        return QString();
    }

    // The command as the user typed it, used in messages. options_.command would need turning back
    // into a word.
    QString commandName() const { return arguments_.first(); }

    const QStringList& arguments_;
    CliOptions& options_;
    qsizetype i_ = 1;
    bool literal_ = false;   // after "--"
    bool filesOpen_ = false; // right after --files or one of its workbooks
    // Stays true once set, unlike filesOpen_, so that "--" can return to the list after other
    // options.
    bool filesGiven_ = false;
};

// The QC and heat-map options only refine --qc and --heatmaps, which only a run takes.
QString qcOptionsError(const CliOptions& options)
{
    // structure refuses the two main options by name; the checks after it hold for whichever
    // command was given.
    if (options.command == Command::Structure) {
        if (options.qc)
            return QStringLiteral("structure takes no --qc");
        if (options.heatMaps)
            return QStringLiteral("structure takes no --heatmaps");
    }
    if (options.cvThreshold && !options.qc)
        return QStringLiteral("--cv-threshold needs --qc");
    // Either option makes use of the plate column, while the well column below serves the heat
    // maps alone.
    if (options.plateColumn && !options.qc && !options.heatMaps)
        return QStringLiteral("--plate-column needs --heatmaps or --qc");
    if (options.wellColumn && !options.heatMaps)
        return QStringLiteral("--well-column needs --heatmaps");
    return QString();
}

} // namespace

ParseResult parseArguments(const QStringList& arguments)
{
    ParseResult result;
    // Clears the options whenever an error is set, so a caller can tell failure from success by
    // whether options holds a value.
    auto fail = [&result](const QString& message) {
        result.options.reset();
        result.error = message;
        return result;
    };
    if (arguments.isEmpty())
        return fail(
            QStringLiteral("a command is needed (run, structure or check); see pelgro-cli --help"));

    CliOptions options;
    const QString& command = arguments.first();
    // As the first word, --help or --version settles the result and the remaining arguments are
    // not read.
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
    // The command must be known before the reader runs, since --report and the run-only flags
    // depend on it.
    if (command == QLatin1String("run"))
        options.command = Command::Run;
    else if (command == QLatin1String("structure"))
        options.command = Command::Structure;
    else if (command == QLatin1String("check"))
        options.command = Command::Check;
    else if (command == QLatin1String("verify"))
        options.command = Command::Verify;
    else
        return fail(QStringLiteral("unknown command \"%1\"; see pelgro-cli --help").arg(command));

    if (const QString error = ArgumentReader(arguments, options).read(); !error.isEmpty())
        return fail(error);
    // Returned before the checks between options, so a contradictory line that asks for help still
    // gets it.
    if (options.command == Command::Help) {
        result.options = options;
        return result;
    }
    if (options.folder && options.files)
        return fail(QStringLiteral("give either --folder or --files, not both"));
    // Keys are compared with KeyCompare::Binary, output columns with KeyCompare::Text. The latter
    // are not checked here because the data column may come from the stored settings.
    if (const QString repeat =
            repeatedColumn(QStringLiteral("--key"), options.keys, KeyCompare::Binary);
        !repeat.isEmpty())
        return fail(repeat);
    if (options.command == Command::Structure && options.output)
        return fail(QStringLiteral("structure takes no --output"));
    if (const QString error = qcOptionsError(options); !error.isEmpty())
        return fail(error);
    if (options.command == Command::Verify) {
        if (options.manifestFile.isEmpty())
            return fail(
                QStringLiteral("verify needs the manifest file; see pelgro-cli verify --help"));
        // --cv-threshold, --plate-column and --well-column need no mention: qcOptionsError has
        // already refused them unless --qc or --heatmaps is given, and both of those are refused
        // here.
        if (options.folder || options.files || !options.keys.isEmpty() ||
            !options.outputColumns.isEmpty() || options.dataColumn || options.output ||
            !options.longCsv.isEmpty() || !options.wideCsv.isEmpty() || options.qc ||
            options.heatMaps)
            return fail(QStringLiteral("verify takes only the manifest file"));
    }
    if ((options.command == Command::Structure || options.command == Command::Check) &&
        (!options.longCsv.isEmpty() || !options.wideCsv.isEmpty()))
        return fail(QStringLiteral("%1 writes no CSV").arg(arguments.first()));
    // An empty path means that the option was not given, because setValue accepts no empty value.
    // Without this check a run could be asked to leave out the workbook and put no table in its
    // place.
    if (options.noWorkbook && options.longCsv.isEmpty() && options.wideCsv.isEmpty())
        return fail(QStringLiteral("--no-workbook needs --long-csv or --wide-csv"));
    result.options = options;
    return result;
}

QString repeatedOutputColumn(const QStringList& outputColumns, const QString& dataColumn)
{
    // The structure takes every entry that names the data column out of the output columns
    // before it looks for repeats, so such entries are never a repeat.
    const QString data = foldKey(KeyCompare::Text, dataColumn);
    // Keeps the original spellings for the message. With the data column "Signal", the list
    // "signal", "Well", "SIGNAL" leaves only "Well" and passes, while "Well", "WELL" is reported.
    QStringList kept;
    for (const QString& name : outputColumns) {
        if (foldKey(KeyCompare::Text, name) != data)
            kept.append(name);
    }
    return repeatedColumn(QStringLiteral("--output-column"), kept, KeyCompare::Text);
}

} // namespace pelgro::cli
