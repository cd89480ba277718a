#include "Workbook.h"

#include "support/AppError.h"
#include "WorkbookFiles.h"
#include "WorkbookMemoryBudget.h"
#include "support/clsFileSys.h"

namespace pelgro {

namespace {
[[noreturn]] void noSuchSheet()
{
    throw AppError::standard(ErrorNumber::SubscriptOutOfRange, QStringLiteral("Workbook"));
}
} // namespace

Workbook::Workbook(QString folder, QString name)
    : folder_(std::move(folder))
    , name_(std::move(name))
{
}

QString Workbook::fullName() const
{
    if (folder_.isEmpty())
        return name_;
    return folder_ + clsFileSys::separator() + name_;
}

Worksheet& Workbook::worksheet(int index)
{
    if (index < 1 || index > worksheetCount())
        noSuchSheet();
    return *sheets_[static_cast<size_t>(index - 1)];
}

const Worksheet& Workbook::worksheet(int index) const
{
    return const_cast<Workbook*>(this)->worksheet(index);
}

Worksheet& Workbook::worksheet(const QString& name)
{
    for (auto& sheet : sheets_) {
        if (sheet->name().compare(name, Qt::CaseInsensitive) == 0)
            return *sheet;
    }
    noSuchSheet();
}

const Worksheet& Workbook::worksheet(const QString& name) const
{
    return const_cast<Workbook*>(this)->worksheet(name);
}

Worksheet& Workbook::addWorksheet(const QString& name)
{
    if (budget_) {
        // The sheet's own block with the allocator's word, and its name.
        budget_->charge(sizeof(Worksheet) + 16 + WorkbookMemoryBudget::textBytes(name.size()));
        budget_->roomForOneMore(sheets_);
    }
    sheets_.push_back(std::make_unique<Worksheet>(this, name));
    return *sheets_.back();
}

void Workbook::deleteWorksheet(int index)
{
    if (index < 1 || index > worksheetCount())
        noSuchSheet();
    if (worksheetCount() == 1)
        throw AppError(ErrorNumber::WorkbookError, QStringLiteral("Workbook"),
                       QStringLiteral("A workbook must contain at least one visible worksheet."));
    sheets_.erase(sheets_.begin() + (index - 1));
}

int Workbook::indexOf(const Worksheet* sheet) const
{
    for (size_t i = 0; i < sheets_.size(); ++i) {
        if (sheets_[i].get() == sheet)
            return static_cast<int>(i) + 1;
    }
    return 0;
}

void Workbook::setLocation(QString folder, QString name)
{
    folder_ = std::move(folder);
    name_ = std::move(name);
}

void Workbook::saveAs(const QString& path, int threads)
{
    saveWorkbookFile(*this, path, threads);
    const clsFileSys fs;
    setLocation(fs.GetFilePath(path, false), fs.GetFileTitle(path, false));
}

} // namespace pelgro
