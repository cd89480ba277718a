#include "clsArray.h"

#include "AppError.h"

namespace pelgro {

namespace {

const char* const kClassName = "clsArray";

// The duplicate refusal must reach the caller as it is, past Add's own trap.
struct DuplicateRefused {
    AppError error;
};

} // namespace

void clsArray::Add(const Value& value)
{
    AddValues(&value, &value + 1);
}

void clsArray::Add(std::initializer_list<Value> values)
{
    AddValues(values.begin(), values.end());
}

void clsArray::AddValues(const Value* first, const Value* last)
{
    try {
        if (compareMode_ == kDefaultCompareMode) {
            AppendItems(first, last);
            return;
        }
        // Each value is checked and appended before the next, so a repeat within one call is
        // refused too: in mode 0, adding a, b, a fails at the third value and leaves a and b in
        // the list.
        for (const Value* v = first; v != last; ++v) {
            if (Exists(*v))
                throw DuplicateRefused{AppError::standard(ErrorNumber::DuplicateKey)};
            AppendItem(*v);
        }
    } catch (const DuplicateRefused& refused) {
        throw refused.error;
    } catch (const AppError& e) {
        RaiseProcError("Add", e);
    }
}

Value clsArray::Items() const
{
    if (empty_)
        return Value();
    return Value::array(store_);
}

bool clsArray::Exists(const Value& value) const
{
    try {
        if (empty_)
            return false;
        for (const Value& entry : store_) {
            if (Equal(entry, value))
                return true;
        }
        return false;
    } catch (const AppError& e) {
        RaiseProcError("Exists", e);
    }
}

int clsArray::GetPos(const Value& value) const
{
    try {
        if (empty_)
            return -1;
        for (size_t i = 0; i < store_.size(); ++i) {
            if (Equal(store_[i], value))
                return static_cast<int>(i);
        }
        return -1;
    } catch (const AppError& e) {
        RaiseProcError("GetPos", e);
    }
}

int clsArray::Count() const
{
    return empty_ ? 0 : static_cast<int>(store_.size());
}

void clsArray::AddArray(const Value& array)
{
    try {
        for (const Value& element : array.items())
            Add(element);
    } catch (const AppError& e) {
        // A duplicate refused by Add arrives here as a plain AppError and does take this prefix;
        // the elements added before it stay.
        RaiseProcError("AddArray", e);
    }
}

int clsArray::Remove(const Value& value)
{
    if (empty_) {
        if (raiseNotFound_)
            RaiseItemNotFound();
        return 0;
    }
    const int before = Count();
    std::vector<Value> copy = std::move(store_);
    // Sets empty_ again, so Add rebuilds from nothing and Count then gives the entries kept.
    // Removing a from a, b, A in the default mode keeps one and returns 3 - 1 = 2.
    Clear();
    try {
        for (const Value& entry : copy) {
            if (!Equal(entry, value))
                Add(entry);
        }
    } catch (...) {
        // A comparison that cannot be made must not cost the caller the list.
        store_ = std::move(copy);
        empty_ = false;
        throw;
    }
    const int removed = before - Count();
    if (removed == 0 && raiseNotFound_)
        RaiseItemNotFound();
    return removed;
}

void clsArray::Clear()
{
    store_.clear();
    store_.shrink_to_fit();
    empty_ = true;
}

void clsArray::AppendItems(const Value* first, const Value* last)
{
    store_.reserve(store_.size() + static_cast<size_t>(last - first));
    for (const Value* v = first; v != last; ++v) {
        store_.push_back(*v);
        // Inside the loop, so an empty range leaves the flag as it was.
        empty_ = false;
    }
}

void clsArray::AppendItem(const Value& value)
{
    store_.push_back(value);
    empty_ = false;
}

bool clsArray::Equal(const Value& a, const Value& b) const
{
    const Qt::CaseSensitivity cs = compareMode_ == 0 ? Qt::CaseSensitive : Qt::CaseInsensitive;
    return a.toText().compare(b.toText(), cs) == 0;
}

void clsArray::RaiseProcError(const char* procedure, const AppError& pending)
{
    const QString prefix =
        QStringLiteral("Error in proc ") + QString::fromLatin1(procedure).toUpper() +
        QStringLiteral(" of class: ") + QString::fromLatin1(kClassName) + QStringLiteral("\r\n");
    throw AppError(pending.number(), pending.source(), prefix + pending.description());
}

void clsArray::RaiseItemNotFound() const
{
    throw AppError(ErrorNumber::InvalidCall, QString::fromLatin1(kClassName),
                   QStringLiteral("Item not found"));
}

} // namespace pelgro
