/*
 * Fills a Worksheet from the XML of its part, taking the parser's events one at a time. Start and
 * end events track the place in the sheet, row and cell; while a cell is open they go to
 * startInCell and endInCell, which choose the buffer that characters() appends to. When the cell
 * closes, finishCell makes a Value from the buffers according to the cell's type, and place stores
 * it after counting it against the cell budget. Anything unreadable is thrown as a
 * WorkbookFormatError naming the sheet or the cell. A parse can start over through restart(),
 * which undoes what the first attempt stored and counted.
 */
#include "XlsxSheetParser.h"

#include <algorithm>

#include "../NumberFormatDates.h"
#include "../SharedStringTable.h"
#include "../Workbook.h"
#include "../WorkbookFormatError.h"
#include "../WorkbookMemoryBudget.h"
#include "../Worksheet.h"
#include "CellReference.h"
#include "RecentTexts.h"
#include "XlsxLimits.h"
#include "XlsxScalars.h"
#include "XlsxStyles.h"
#include "XlsxText.h"
#include "XmlPartParser.h"
#include "ZipPackage.h"

namespace pelgro::xlsx {

namespace {

// The kinds of content a cell's t attribute can announce; finishCell uses them to decide which
// buffer to read and how.
enum class CellType : std::uint8_t {
    Number,
    SharedString,
    Boolean,
    Error,
    FormulaString,
    InlineString,
    IsoDate,
};

// A cell without t is a number. An unknown type gives nullopt, which startCell turns into an
// error.
std::optional<CellType> cellType(const char* t)
{
    const std::string_view type = t ? std::string_view(t) : std::string_view("n");
    if (type == "n")
        return CellType::Number;
    if (type == "s")
        return CellType::SharedString;
    if (type == "str")
        return CellType::FormulaString;
    if (type == "inlineStr")
        return CellType::InlineString;
    if (type == "b")
        return CellType::Boolean;
    if (type == "e")
        return CellType::Error;
    if (type == "d")
        return CellType::IsoDate;
    return std::nullopt;
}

// Searches for the words anywhere, in any case, so "NaN", "-INF" and "Infinity" all match.
// number() asks only after parseXmlNumber has refused the text.
bool looksNonFinite(std::string_view text)
{
    std::string lower;
    for (char c : text)
        lower.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
    return lower.find("nan") != std::string::npos || lower.find("inf") != std::string::npos;
}

// Holds references to the sheet and the context, so both must outlive it. One handler reads one
// part.
class SheetHandler final : public XmlHandler {
public:
    // context.budget must not be null, since its counts are copied here for restart(). The memory
    // budget may be missing: memory_ is null when the sheet has no parent workbook or the workbook
    // has no such budget.
    SheetHandler(Worksheet& sheet, const SheetContext& context, std::uint64_t partBytes)
        : sheet_(sheet)
        , context_(context)
        , partBytes_(partBytes)
        , startedEmpty_(sheet.storedRowCount() == 0)
        , budgetAtStart_(*context.budget)
        , memory_(sheet.parent() ? sheet.parent()->memoryBudget() : nullptr)
    {
    }
    // Returns the room the four buffers took through roomForMore. As a destructor it also runs
    // when the parse ends in an exception.
    ~SheetHandler() override
    {
        if (memory_) {
            for (const std::string* text : {&value_, &formula_, &inline_, &run_})
                memory_->giveBack(*text);
        }
    }
    SheetHandler(const SheetHandler&) = delete;
    SheetHandler& operator=(const SheetHandler&) = delete;

    // restart() clears the whole sheet, so starting over is allowed only if no rows were there
    // before this handler; otherwise cells from elsewhere would be lost.
    bool canRestart() const override { return startedEmpty_; }

    void restart() override
    {
        // The cells go first, then the charge for their texts is released. Leaving the charge in
        // place would count the same texts twice after the second pass.
        sheet_.clearCells();
        if (WorkbookMemoryBudget* memory =
                sheet_.parent() ? sheet_.parent()->memoryBudget() : nullptr)
            memory->release(textCharged_);
        textCharged_ = 0;
        // The remembered texts belong to the charge just released, so they must not be handed out
        // again in the new pass.
        recentTexts_.clear();
        *context_.budget = budgetAtStart_;
        inSheetData_ = false;
        inRow_ = false;
        inCell_ = false;
        inInline_ = false;
        phonetic_ = 0;
        lastRow_ = 0;
        cellRow_ = 0;
        cellColumn_ = 0;
        type_ = CellType::Number;
        style_ = 0;
        hasValue_ = false;
        hasInline_ = false;
        hasFormula_ = false;
        inRun_ = false;
        preserve_ = false;
        outerPreserve_ = false;
        rowPreserve_ = false;
        cellPreserve_ = false;
        inlinePreserve_ = false;
        runPreserve_ = false;
        // The buffers are emptied but not given back to the memory budget; that is left to the
        // destructor.
        value_.clear();
        formula_.clear();
        inline_.clear();
        run_.clear();
        target_ = nullptr;
    }

    void startElement(std::string_view name, const char** attributes) override
    {
        // An open cell takes every start event, so a "row" or "c" nested in it cannot disturb the
        // position in the sheet.
        if (inCell_) {
            startInCell(name, attributes);
        } else if (name == "c") {
            // A cell outside a row is ignored, as is a row outside sheetData.
            if (inRow_)
                startCell(attributes);
        } else if (name == "row") {
            if (inSheetData_)
                startRow(attributes);
        } else if (name == "sheetData") {
            inSheetData_ = true;
            // An xml:space on sheetData overrides the one from the worksheet element; without it
            // the worksheet's setting stays.
            outerPreserve_ = keepsSpace(findAttribute(attributes, "space"), outerPreserve_);
        } else if (name == "dimension" && !inSheetData_) {
            if (const char* ref = findAttribute(attributes, "ref"))
                checkDimension(ref);
        } else if (name == "worksheet") {
            outerPreserve_ = keepsSpace(findAttribute(attributes, "space"), false);
        }
    }

    void endElement(std::string_view name) override
    {
        if (inCell_) {
            endInCell(name);
        } else if (name == "row") {
            inRow_ = false;
        } else if (name == "sheetData") {
            inSheetData_ = false;
        }
    }

    void characters(std::string_view text) override
    {
        // Text outside an open value, formula or text element has no target and is dropped, such
        // as the line breaks between elements.
        if (!target_)
            return;
        // A value's text is gathered whole, so one of a gigabyte is refused as it grows.
        if (memory_)
            memory_->roomForMore(*target_, text.size());
        target_->append(text);
    }

private:
    // --- structure ---------------------------------------------------------------------

    void startRow(const char** attributes)
    {
        int row = lastRow_ + 1; // a row without r follows the previous one
        const char* r = nullptr;
        const char* space = nullptr;
        // Attributes come as name and value pairs ended by a null name. One pass picks out what is
        // needed instead of searching the list for each.
        for (const char** a = attributes; *a; a += 2) {
            const std::string_view attribute = localName(*a);
            if (attribute == "r")
                r = a[1];
            else if (attribute == "space")
                space = a[1];
        }
        rowPreserve_ = keepsSpace(space, outerPreserve_);
        if (r) {
            const auto n = parseIndex(r);
            if (!n || *n < 1)
                fail(QStringLiteral("a row has the number \"%1\".").arg(QString::fromUtf8(r)));
            // The limit is checked on the long long, before the cast to int below could cut it.
            if (*n > Worksheet::kMaxRows)
                fail(QStringLiteral("row %1 lies beyond the last row of a sheet (%2).")
                         .arg(*n)
                         .arg(Worksheet::kMaxRows));
            row = static_cast<int>(*n);
        } else if (row > Worksheet::kMaxRows) {
            fail(QStringLiteral("it has more rows than a sheet can hold (%1).")
                     .arg(Worksheet::kMaxRows));
        }
        inRow_ = true;
        // A row without r counts on from here: after a row with r="5" the next one is row 6. Rows
        // are not required to come in ascending order.
        lastRow_ = row;
        cellRow_ = row;
        // Columns count from 1, so 0 puts a first cell without r into column 1.
        cellColumn_ = 0;
    }

    void startCell(const char** attributes)
    {
        const char* ref = nullptr;
        const char* type = nullptr;
        const char* style = nullptr;
        const char* space = nullptr;
        for (const char** a = attributes; *a; a += 2) {
            const std::string_view attribute = localName(*a);
            if (attribute == "r")
                ref = a[1];
            else if (attribute == "t")
                type = a[1];
            else if (attribute == "s")
                style = a[1];
            else if (attribute == "space")
                space = a[1];
        }
        cellPreserve_ = keepsSpace(space, rowPreserve_);
        // The reference sets the row as well as the column, so it takes precedence over the number
        // of the enclosing row.
        if (ref) {
            const CellReference cell = parseCellReference(ref);
            checkReference(cell, ref);
            cellRow_ = cell.row;
            cellColumn_ = cell.column;
        } else {
            // A cell without r follows the previous cell of its row.
            if (cellColumn_ >= Worksheet::kMaxColumns)
                fail(QStringLiteral("row %1 has more cells than a sheet has columns (%2).")
                         .arg(cellRow_)
                         .arg(Worksheet::kMaxColumns));
            ++cellColumn_;
        }
        // type is not null when this fails, since a missing t reads as "n". The position is
        // already set, as failCell needs it for its message.
        const auto t = cellType(type);
        if (!t)
            failCell(
                QStringLiteral("has the unknown cell type \"%1\".").arg(QString::fromUtf8(type)));
        type_ = *t;
        // No s attribute means style 0; an index that cannot be parsed becomes -1 instead of an
        // error.
        style_ = style ? parseIndex(style).value_or(-1) : 0;
        inCell_ = true;
        // The flags are kept apart from the buffers because an element may be present but empty,
        // which for a text cell means the empty text and not an empty cell.
        hasValue_ = false;
        hasInline_ = false;
        hasFormula_ = false;
        value_.clear();
        formula_.clear();
        inline_.clear();
        target_ = nullptr;
    }

    void startInCell(std::string_view name, const char** attributes)
    {
        // Inside an inline string only its text counts, so a v or f there is not taken for the
        // cell's value or formula.
        if (name == "v" && !inInline_) {
            hasValue_ = true;
            target_ = &value_;
        } else if (name == "f" && !inInline_) {
            hasFormula_ = true;
            target_ = &formula_;
        } else if (name == "is") {
            inInline_ = true;
            hasInline_ = true;
            inlinePreserve_ = keepsSpace(findAttribute(attributes, "space"), cellPreserve_);
        } else if (name == "rPh") {
            // Counted as a depth and not a flag, so text is taken up again only when the outermost
            // phonetic guide has closed.
            ++phonetic_;
            target_ = nullptr;
        } else if (name == "r" && inInline_) {
            inRun_ = true;
            runPreserve_ = keepsSpace(findAttribute(attributes, "space"), inlinePreserve_);
        } else if (name == "t" && inInline_ && phonetic_ == 0) {
            // The nearest xml:space wins: the text element's own, then that of the run if there is
            // one, then that of the inline string, which has already inherited from cell, row and
            // sheet.
            preserve_ = keepsSpace(findAttribute(attributes, "space"),
                                   inRun_ ? runPreserve_ : inlinePreserve_);
            // Each text element is gathered by itself, because its white space setting applies to
            // it alone; endInCell then joins it to inline_.
            run_.clear();
            target_ = &run_;
        }
    }

    void endInCell(std::string_view name)
    {
        // The state inside the cell is reset before finishCell, so the next cell starts clean and
        // no stray text reaches the buffers.
        if (name == "c") {
            inCell_ = false;
            inInline_ = false;
            inRun_ = false;
            phonetic_ = 0;
            target_ = nullptr;
            finishCell();
        } else if (name == "t" && target_ == &run_) {
            if (memory_)
                memory_->roomForMore(inline_, run_.size());
            appendTextRun(inline_, run_, preserve_);
            target_ = nullptr;
        } else if (name == "rPh") {
            --phonetic_;
        } else if (name == "r") {
            inRun_ = false;
        } else if (name == "is") {
            inInline_ = false;
        } else if (name == "v" || name == "f") {
            target_ = nullptr;
        }
    }

    // --- values ------------------------------------------------------------------------

    void finishCell()
    {
        // Error constants are short, so the length test spares longer formulas the comparison.
        if (hasFormula_ && formula_.size() < 24) {
            // A formula that is nothing but an error constant ("=#N/A") has that error as
            // its result, whatever result the writer cached (some cannot cache errors).
            std::string_view f = formula_;
            if (!f.empty() && f.front() == '=')
                f.remove_prefix(1);
            // This comes before the switch on the type: a cell with the formula "#N/A" and the
            // cached string "#N/A" becomes an error value, not a text.
            if (const auto code = parseErrorLiteral(f)) {
                place(Value::error(*code));
                return;
            }
        }
        // A cell that has nothing to store, such as one that carries only a style, is not placed
        // and takes no part in the budget count.
        switch (type_) {
        case CellType::Number:
            if (hasValue_ && !value_.empty())
                place(number());
            break;
        case CellType::SharedString:
            if (hasValue_)
                place(sharedString());
            break;
        case CellType::InlineString:
            // The inline string wins over a v element; the latter is read only when there is no is
            // element.
            if (hasInline_)
                place(ownText(inline_));
            else if (hasValue_)
                place(ownText(value_));
            break;
        case CellType::FormulaString:
            // An empty v still counts here and gives the empty text, unlike for numbers, booleans
            // and dates.
            if (hasValue_)
                place(ownText(value_));
            break;
        case CellType::Boolean:
            // An empty <v/> holds no value, as for a number.
            if (hasValue_ && !isBlank(value_)) {
                const auto b = parseXmlBoolean(value_);
                if (!b)
                    failCell(
                        QStringLiteral("holds \"%1\" where a boolean belongs.").arg(valueText()));
                place(Value::boolean(*b));
            }
            break;
        case CellType::Error:
            // Errors newer than the ones a cell value can hold (#SPILL!, #CALC! ...) read as
            // #VALUE!.
            if (hasValue_)
                place(Value::error(parseErrorLiteral(value_).value_or(CellError::Value)));
            break;
        case CellType::IsoDate:
            if (hasValue_ && !value_.empty())
                place(isoDate());
            break;
        }
    }

    Value number()
    {
        const auto n = parseXmlNumber(value_);
        if (!n) {
            // A result that is no finite number reads as #NUM!, so one such cell does not make the
            // whole sheet unreadable.
            if (looksNonFinite(value_))
                return Value::error(CellError::Num);
            failCell(QStringLiteral("holds \"%1\" where a number belongs.").arg(valueText()));
        }
        // Without styles every number stays a plain number. Even in a date format it does so if
        // calendarSerial has no serial for it.
        if (context_.styles && context_.styles->isDateStyle(style_)) {
            if (const auto serial = calendarSerial(*n, context_.date1904))
                return Value::date(*serial);
        }
        return Value(*n);
    }

    // Excel 16 writes the cells of elapsed-time formats ([h]:mm) of a Strict workbook as
    // durations ("PT36H0M0.000S"): the cell's number of days, which reads as the same
    // number in a date format would, in the workbook's date system.
    Value isoDate()
    {
        // Durations are told apart first, since parseIsoDateSerial would refuse them.
        // "PT36H0M0.000S" gives 1.5 days.
        if (looksLikeIsoDuration(value_)) {
            const auto days = parseIsoDuration(value_);
            if (!days)
                failCell(QStringLiteral("holds \"%1\" where an ISO 8601 duration belongs.")
                             .arg(valueText()));
            if (const auto serial = calendarSerial(*days, context_.date1904))
                return Value::date(*serial);
            return Value(*days);
        }
        // An ISO date names the day itself, so unlike a stored number it needs no regard to the
        // workbook's date system.
        const auto serial = parseIsoDateSerial(value_);
        if (!serial)
            failCell(
                QStringLiteral("holds \"%1\" where an ISO 8601 date belongs.").arg(valueText()));
        return Value::date(*serial);
    }

    Value sharedString()
    {
        // An empty <v/> is the empty text, as some writers give a cell that holds one.
        if (isBlank(value_))
            return Value(QString());
        const auto index = parseIndex(value_);
        if (!index)
            failCell(QStringLiteral("refers to the shared string \"%1\", which is not an index.")
                         .arg(valueText()));
        if (!context_.sharedStrings)
            failCell(
                QStringLiteral("refers to shared string %1, but the package has no shared strings "
                               "part.")
                    .arg(*index));
        const SharedStringTable& strings = *context_.sharedStrings;
        // parseIndex gives no negative numbers, so the cast to unsigned keeps the value. The last
        // valid index is size() - 1.
        if (static_cast<unsigned long long>(*index) >= strings.size())
            failCell(QStringLiteral(
                         "refers to shared string %1, but the shared strings part holds only %2.")
                         .arg(*index)
                         .arg(strings.size()));
        return strings.value(static_cast<std::size_t>(*index));
    }

    // A text of the cell's own, shared with recent cells of the same text, its characters
    // charged to the workbook's memory budget.
    Value ownText(const std::string& utf8)
    {
        // The charge is measured as the difference in used() around the call, so textCharged_
        // holds just what this handler's texts added and restart() can release that amount.
        WorkbookMemoryBudget* memory = sheet_.parent() ? sheet_.parent()->memoryBudget() : nullptr;
        const std::uint64_t before = memory ? memory->used() : 0;
        Value text = recentTexts_.text(utf8, memory);
        if (memory)
            textCharged_ += memory->used() - before;
        return text;
    }

    // Counts the slots the sheet will need against the cells really present, and does so before
    // setCell, so a far-off cell is refused before memory is taken for it. Each new row up to this
    // one costs a slot, and so does each column the row must widen by. In a sheet without rows, a
    // first cell D10 adds 10 + 4 = 14 slots for one present cell; B10 after it adds none, as the
    // row is already 4 wide.
    void place(Value value)
    {
        CellBudget& budget = *context_.budget;
        const int storedRows = sheet_.storedRowCount();
        if (cellRow_ > storedRows)
            budget.storedValues += static_cast<std::uint64_t>(cellRow_ - storedRows);
        const std::size_t width = sheet_.rowCells(cellRow_).size();
        if (static_cast<std::size_t>(cellColumn_) > width)
            budget.storedValues += static_cast<std::size_t>(cellColumn_) - width;
        ++budget.presentCells;
        // The allowance grows with the cells present, so a dense sheet may be large while a few
        // scattered cells may not.
        if (budget.storedValues > kFreeCellSlots + kSlotsPerPresentCell * budget.presentCells)
            fail(
                QStringLiteral("its %1 cells are spread so thinly (as far as %2) that holding them "
                               "would take far more memory than the file suggests.")
                    .arg(budget.presentCells)
                    .arg(cellReferenceText(cellRow_, cellColumn_)));
        sheet_.setCell(cellRow_, cellColumn_, std::move(value));
    }

    // --- checks ------------------------------------------------------------------------

    void checkReference(const CellReference& cell, const char* text)
    {
        // The failing cases need no break, because fail does not return.
        switch (cell.status) {
        case CellReference::Status::Ok:
            return;
        case CellReference::Status::Malformed:
            fail(QStringLiteral("it has a cell with the malformed reference \"%1\".")
                     .arg(QString::fromUtf8(text)));
        case CellReference::Status::BeyondColumns:
            fail(QStringLiteral(
                     "the cell reference \"%1\" lies beyond the last column of a sheet (XFD).")
                     .arg(QString::fromUtf8(text)));
        case CellReference::Status::BeyondRows:
            fail(QStringLiteral(
                     "the cell reference \"%1\" lies beyond the last row of a sheet (%2).")
                     .arg(QString::fromUtf8(text), QString::number(Worksheet::kMaxRows)));
        }
    }

    // The used area the sheet declares: its far corner must lie on the sheet; it also tells
    // how many rows to expect, believed only as far as the part could hold that many.
    void checkDimension(const char* ref)
    {
        const std::string_view text(ref);
        // "A1:D20" gives the corners A1 and D20. Without a colon, substr(0, npos) is the whole
        // text, and both corners are the same cell.
        const std::size_t colon = text.find(':');
        const std::string_view last =
            colon == std::string_view::npos ? text : text.substr(colon + 1);
        for (std::string_view corner : {text.substr(0, colon), last}) {
            const CellReference cell = parseCellReference(corner);
            // Only a corner beyond the sheet is an error. A malformed one is passed over, since
            // the declared area is just a hint, and then no rows are reserved.
            if (cell.status == CellReference::Status::BeyondColumns ||
                cell.status == CellReference::Status::BeyondRows)
                fail(QStringLiteral(
                         "it claims to extend to %1, beyond the last cell of a sheet (XFD%2).")
                         .arg(QString::fromUtf8(corner.data(),
                                                static_cast<qsizetype>(corner.size())))
                         .arg(Worksheet::kMaxRows));
        }
        const CellReference corner = parseCellReference(last);
        // A part of 1600 bytes that claims a million rows reserves 100 at most. The smaller of the
        // two numbers is never above corner.row, so the cast to int fits.
        if (corner.status == CellReference::Status::Ok)
            sheet_.reserveRows(static_cast<int>(
                std::min<std::uint64_t>(static_cast<std::uint64_t>(corner.row), partBytes_ / 16)));
    }

    // Quotes the first 40 bytes at most, so a huge value does not end up in an error message.
    QString valueText() const
    {
        return QString::fromUtf8(value_.data(),
                                 static_cast<qsizetype>(std::min<std::size_t>(value_.size(), 40)));
    }

    // Being [[noreturn]], it lets callers go on as if the check had passed, without a return of
    // their own. Both texts go into one arg() call, so a "%2" in a sheet name is not taken for a
    // placeholder.
    [[noreturn]] void fail(const QString& what) const
    {
        throw WorkbookFormatError(
            QStringLiteral("the sheet \"%1\" cannot be read: %2").arg(sheet_.name(), what));
    }

    // Names the cell from cellRow_ and cellColumn_, so it may be called only after startCell has
    // set them.
    [[noreturn]] void failCell(const QString& what) const
    {
        throw WorkbookFormatError(
            QStringLiteral("the cell %1 of the sheet \"%2\" %3")
                .arg(cellReferenceText(cellRow_, cellColumn_), sheet_.name(), what));
    }

    Worksheet& sheet_;
    const SheetContext& context_;
    // The part's declared size; it bounds the rows reserved from the dimension.
    std::uint64_t partBytes_;
    bool startedEmpty_;
    // The counts as they stood before this sheet, which restart() puts back into the caller's
    // budget.
    CellBudget budgetAtStart_;
    std::uint64_t textCharged_ = 0; // own texts charged to the memory budget
    RecentTexts recentTexts_;

    // Where the events have got to; restart() sets each of these back.
    bool inSheetData_ = false;
    bool inRow_ = false;
    bool inCell_ = false;
    bool inInline_ = false;
    int phonetic_ = 0;
    // The number of the latest row element. It is separate from cellRow_, which a cell's own
    // reference can change.
    int lastRow_ = 0;
    int cellRow_ = 0;
    int cellColumn_ = 0;

    CellType type_ = CellType::Number;
    // Index into the workbook's styles, or -1 if it could not be parsed.
    long long style_ = 0;
    bool hasValue_ = false;
    bool hasInline_ = false;
    bool hasFormula_ = false;
    bool inRun_ = false;
    // xml:space as the <t> of an inline string and the elements around it set it: the
    // sheet (and its sheetData), the row, the cell, the <is> and the run.
    bool preserve_ = false;
    bool outerPreserve_ = false;
    bool rowPreserve_ = false;
    bool cellPreserve_ = false;
    bool inlinePreserve_ = false;
    bool runPreserve_ = false;
    // Reused from cell to cell, so that reading a cell allocates nothing once they have grown.
    std::string value_;
    std::string formula_;
    std::string inline_;
    // The text of the one t element being read, before it is joined to inline_.
    std::string run_;
    // The buffer that character data goes to: value_, formula_, run_ or none. It points into this
    // object, which is one reason the handler must not be copied.
    std::string* target_ = nullptr;
    WorkbookMemoryBudget* memory_;
};

} // namespace

void readSheetPart(ZipPackage& package, const std::string& partName, Worksheet& sheet,
                   const SheetContext& context)
{
    // The handler lives only for this call, so its buffers are given back to the memory budget on
    // return and on an exception alike.
    SheetHandler handler(sheet, context, package.declaredSize(partName));
    parseXmlPart(package, partName, handler);
}

} // namespace pelgro::xlsx
