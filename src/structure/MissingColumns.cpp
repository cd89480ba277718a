#include "MissingColumns.h"

#include <algorithm>
#include <vector>

#include "app/settings/basSettings.h"
#include "ColumnLists.h"
#include "clsStructure.h"
#include "support/KeyedMap.h"

namespace pelgro {

namespace {

// Levenshtein distance over UTF-16 units, one row at a time.
qsizetype editDistance(const QString& a, const QString& b)
{
    std::vector<qsizetype> row(static_cast<size_t>(b.size()) + 1);
    for (size_t j = 0; j < row.size(); ++j)
        row[j] = static_cast<qsizetype>(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        qsizetype diagonal = row[0];
        row[0] = i;
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const qsizetype above = row[static_cast<size_t>(j)];
            const qsizetype replace = diagonal + (a[i - 1] == b[j - 1] ? 0 : 1);
            row[static_cast<size_t>(j)] =
                std::min({above + 1, row[static_cast<size_t>(j - 1)] + 1, replace});
            diagonal = above;
        }
    }
    return row.back();
}

// Whether a word of text (a run of letters or digits) begins with start.
bool hasWordBeginning(const QString& text, const QString& start)
{
    for (qsizetype from = text.indexOf(start); from >= 0; from = text.indexOf(start, from + 1)) {
        if (from == 0 || !text[from - 1].isLetterOrNumber())
            return true;
    }
    return false;
}

QString quoted(const QString& name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

QStringList storedList(const QString& key)
{
    return splitColumnList(
        basSettings::GetSetting(basSettings::kFileStructureSection, key, QString()));
}

class MissingList {
public:
    explicit MissingList(const QStringList& available)
        : available_(available)
    {
        for (const QString& name : available)
            folded_.append(foldKey(KeyCompare::Text, name));
    }

    void check(const QStringList& names, const char* role, const QString& skipped = QString())
    {
        const QString skip = foldKey(KeyCompare::Text, skipped);
        for (const QString& name : names) {
            const QString folded = foldKey(KeyCompare::Text, name);
            if (folded_.contains(folded) || (!skipped.isNull() && folded == skip) ||
                reported_.contains(folded))
                continue;
            reported_.append(folded);
            QString part = quoted(name) + QStringLiteral(" (") + QLatin1String(role) +
                           QStringLiteral(" column");
            const QStringList close = closestNames(name, available_);
            if (!close.isEmpty()) {
                QStringList names_;
                for (const QString& c : close)
                    names_.append(quoted(c));
                part += QStringLiteral("; did you mean ") + names_.join(QStringLiteral(" or ")) +
                        QLatin1Char('?');
            }
            parts_.append(part + QLatin1Char(')'));
        }
    }

    QString sentence() const
    {
        if (parts_.isEmpty())
            return QString();
        return QStringLiteral("The sample lacks the column%1 ")
                   .arg(parts_.size() > 1 ? QStringLiteral("s") : QString()) +
               parts_.join(QStringLiteral(", ")) + QLatin1Char('.');
    }

private:
    QStringList available_;
    QStringList folded_;
    QStringList reported_;
    QStringList parts_;
};

} // namespace

QStringList closestNames(const QString& name, const QStringList& candidates)
{
    const QString folded = foldKey(KeyCompare::Text, name);
    // Beyond about a third of the name, a "closest" name is a guess, not a typo.
    const qsizetype limit = std::max<qsizetype>(1, folded.size() / 3);
    qsizetype best = limit + 1;
    QStringList closest;
    for (const QString& candidate : candidates) {
        const qsizetype distance = editDistance(folded, foldKey(KeyCompare::Text, candidate));
        if (distance > limit || distance > best)
            continue;
        if (distance < best) {
            best = distance;
            closest.clear();
        }
        closest.append(candidate);
    }
    if (!closest.isEmpty() || folded.size() < 3)
        return closest;
    // A name cut short ("Conc" for "Conc (uM)"), or one word of a longer header ("Plat" for
    // "Cell Plate #"), is far by distance but plain to see.
    for (const QString& candidate : candidates) {
        if (hasWordBeginning(foldKey(KeyCompare::Text, candidate), folded))
            closest.append(candidate);
    }
    return closest;
}

QString missingColumnsCause(clsStructure& structure)
{
    const QString data = structure.DataColumn();
    MissingList missing(structure.AvailableColsArray());
    missing.check(storedList(QStringLiteral("Keys Columns")), "key");
    missing.check(storedList(QStringLiteral("Output Columns")), "output", data);
    missing.check({data}, "data");
    return missing.sentence();
}

} // namespace pelgro
