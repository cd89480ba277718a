#include "XlsxWriter.h"

#include <algorithm>
#include <cmath>

#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

#include "../SheetName.h"
#include "../Workbook.h"
#include "../WorkbookFormatError.h"
#include "CellReference.h"
#include "XlsxText.h"

namespace pelgro {

namespace {

using xlsx::cellReferenceText;

constexpr qsizetype kMaxTextLength = 32767;

[[noreturn]] void failLxw(lxw_error error, const QString& during)
{
    throw WorkbookFormatError(
        QStringLiteral("%1 failed: %2").arg(during, QString::fromUtf8(lxw_strerror(error))));
}

void check(lxw_error error, const QString& during)
{
    if (error != LXW_NO_ERROR)
        failLxw(error, during);
}

// XML cannot hold NUL (which a C string cannot even pass) nor the noncharacters U+FFFE and
// U+FFFF, and libxlsxwriter escapes only the other control characters.
bool needsOwnEscape(QChar c)
{
    return c.unicode() == 0 || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF;
}

// The names must pass before anything is written: libxlsxwriter accepts an empty name and
// then writes a file the spreadsheet application refuses.
void checkSheetNames(const Workbook& workbook)
{
    for (int i = 1; i <= workbook.worksheetCount(); ++i) {
        const QString& name = workbook.worksheet(i).name();
        QString why;
        if (!isValidSheetName(name, &why))
            throw WorkbookFormatError(
                QStringLiteral("the sheet name \"%1\" is not allowed: %2.").arg(name, why));
        if (std::any_of(name.begin(), name.end(), needsOwnEscape))
            throw WorkbookFormatError(
                QStringLiteral("the sheet name \"%1\" is not allowed: it holds a "
                               "character that XML cannot hold.")
                    .arg(name));
        for (int j = 1; j < i; ++j) {
            if (workbook.worksheet(j).name().compare(name, Qt::CaseInsensitive) == 0)
                throw WorkbookFormatError(QStringLiteral("two sheets are named \"%1\".").arg(name));
        }
    }
}

// The characters above get the _xHHHH_ escape that libxlsxwriter gives the other control
// characters; text that merely looks like an escape is protected as well.
QByteArray textBytes(const QString& text)
{
    const QString protectedText = xlsx::protectLiteralEscapes(text);
    if (std::none_of(protectedText.begin(), protectedText.end(), needsOwnEscape))
        return protectedText.toUtf8();
    QString escaped;
    escaped.reserve(protectedText.size() + 16);
    for (QChar c : protectedText) {
        if (needsOwnEscape(c))
            escaped += QStringLiteral("_x%1_").arg(
                QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0')));
        else
            escaped += c;
    }
    return escaped.toUtf8();
}

// libxlsxwriter has no cell of the error type, so an error is written as the formula that
// is nothing but the error constant, with the error's text as its cached result: the
// spreadsheet application computes the error again and our reader knows the form.
void writeError(lxw_worksheet* ws, lxw_row_t row, lxw_col_t col, CellError code,
                const QString& during)
{
    const QByteArray text = cellErrorText(code).toLatin1();
    const QByteArray formula = "=" + text;
    check(worksheet_write_formula_str(ws, row, col, formula.constData(), nullptr, text.constData()),
          during);
}

class SheetWriter {
public:
    SheetWriter(lxw_worksheet* ws, const Worksheet& sheet, lxw_format* date, lxw_format* dateTime)
        : ws_(ws)
        , sheet_(sheet)
        , date_(date)
        , dateTime_(dateTime)
    {
    }

    // Row by row and left to right: in constant-memory mode a row is final once left.
    void write()
    {
        if (sheet_.storedRowCount() > Worksheet::kMaxRows)
            fail(QStringLiteral("it has more than %1 rows.").arg(Worksheet::kMaxRows));
        for (int r = 1; r <= sheet_.storedRowCount(); ++r) {
            const std::vector<Value>& cells = sheet_.rowCells(r);
            if (cells.size() > static_cast<std::size_t>(Worksheet::kMaxColumns))
                fail(QStringLiteral("row %1 has more than %2 columns.")
                         .arg(r)
                         .arg(Worksheet::kMaxColumns));
            for (std::size_t c = 0; c < cells.size(); ++c)
                writeCell(r, static_cast<int>(c) + 1, cells[c]);
        }
    }

private:
    void writeCell(int r, int c, const Value& value)
    {
        const auto row = static_cast<lxw_row_t>(r - 1);
        const auto col = static_cast<lxw_col_t>(c - 1);
        switch (value.type()) {
        case ValueType::Empty:
            return;
        case ValueType::Number:
            writeNumber(row, col, value.number(), nullptr, r, c);
            return;
        case ValueType::Date: {
            const double serial = value.dateSerial();
            writeNumber(row, col, serial, serial == std::floor(serial) ? date_ : dateTime_, r, c);
            return;
        }
        case ValueType::Text:
            writeText(row, col, value.text(), r, c);
            return;
        case ValueType::Boolean:
            checkCell(worksheet_write_boolean(ws_, row, col, value.boolean() ? 1 : 0, nullptr), r, c);
            return;
        case ValueType::Error:
            writeError(ws_, row, col, value.error(), during(r, c));
            return;
        case ValueType::Array:
            fail(QStringLiteral("the cell %1 holds a list of values, which a cell cannot hold.")
                     .arg(cellReferenceText(r, c)));
        }
    }

    // Not-a-number and infinities have no form in the file; they are what #NUM! means.
    void writeNumber(lxw_row_t row, lxw_col_t col, double number, lxw_format* format, int r, int c)
    {
        if (!std::isfinite(number))
            writeError(ws_, row, col, CellError::Num, during(r, c));
        else
            checkCell(worksheet_write_number(ws_, row, col, number, format), r, c);
    }

    void writeText(lxw_row_t row, lxw_col_t col, const QString& text, int r, int c)
    {
        if (text.isEmpty())
            return;
        if (text.size() > kMaxTextLength)
            fail(QStringLiteral(
                     "the text in the cell %1 has %2 characters; a cell holds at most 32,767.")
                     .arg(cellReferenceText(r, c))
                     .arg(text.size()));
        checkCell(worksheet_write_string(ws_, row, col, textBytes(text).constData(), nullptr), r, c);
    }

    // The cell's name is formed only when something failed: this runs for every cell.
    void checkCell(lxw_error error, int r, int c) const
    {
        if (error != LXW_NO_ERROR)
            failLxw(error, during(r, c));
    }

    QString during(int r, int c) const
    {
        return QStringLiteral("writing the cell %1 of the sheet \"%2\"")
            .arg(cellReferenceText(r, c), sheet_.name());
    }

    [[noreturn]] void fail(const QString& what) const
    {
        throw WorkbookFormatError(
            QStringLiteral("the sheet \"%1\" cannot be saved: %2").arg(sheet_.name(), what));
    }

    lxw_worksheet* ws_;
    const Worksheet& sheet_;
    lxw_format* date_;
    lxw_format* dateTime_;
};

// workbook_close both writes and frees; on an early failure it still has to run (the
// caller removes the half-written file).
class WorkbookHandle {
public:
    explicit WorkbookHandle(lxw_workbook* wb)
        : wb_(wb)
    {
    }
    ~WorkbookHandle()
    {
        if (wb_)
            workbook_close(wb_);
    }
    WorkbookHandle(const WorkbookHandle&) = delete;
    WorkbookHandle& operator=(const WorkbookHandle&) = delete;

    lxw_workbook* get() const { return wb_; }
    lxw_error close()
    {
        lxw_workbook* wb = wb_;
        wb_ = nullptr;
        return workbook_close(wb);
    }

private:
    lxw_workbook* wb_;
};

lxw_format* dateFormat(lxw_workbook* wb, const char* code)
{
    lxw_format* format = workbook_add_format(wb);
    if (!format)
        failLxw(LXW_ERROR_MEMORY_MALLOC_FAILED, QStringLiteral("creating a date format"));
    format_set_num_format(format, code);
    return format;
}

} // namespace

void writeXlsx(const Workbook& workbook, const QString& path)
{
    checkSheetNames(workbook);

    const QByteArray file = QFile::encodeName(path);
    // Constant-memory mode spills each sheet to a temporary file; beside the target it
    // lands on the disk that must hold the result anyway, not on a RAM-backed /tmp.
    QByteArray tmpdir = QFile::encodeName(QFileInfo(path).absolutePath());
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tmpdir.data();
    WorkbookHandle wb(workbook_new_opt(file.constData(), &options));
    if (!wb.get())
        failLxw(LXW_ERROR_MEMORY_MALLOC_FAILED, QStringLiteral("starting the workbook"));

    lxw_format* date = dateFormat(wb.get(), "dd/mm/yyyy");
    lxw_format* dateTime = dateFormat(wb.get(), "dd/mm/yyyy hh:mm:ss");
    for (int i = 1; i <= workbook.worksheetCount(); ++i) {
        const Worksheet& sheet = workbook.worksheet(i);
        const QByteArray name = sheet.name().toUtf8();
        const QString adding = QStringLiteral("adding the sheet \"%1\"").arg(sheet.name());
        check(workbook_validate_sheet_name(wb.get(), name.constData()), adding);
        lxw_worksheet* ws = workbook_add_worksheet(wb.get(), name.constData());
        if (!ws) // in constant-memory mode each sheet needs a temporary file
            throw WorkbookFormatError(
                QStringLiteral(
                    "%1 failed: no temporary file could be created in \"%2\", or memory ran out.")
                    .arg(adding, QFileInfo(path).absolutePath()));
        SheetWriter(ws, sheet, date, dateTime).write();
    }
    check(wb.close(), QStringLiteral("writing the file"));
}

} // namespace pelgro
