#include "SharedStringTable.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "WorkbookFormatError.h"
#include "WorkbookMemoryBudget.h"

namespace pelgro {

namespace {
constexpr std::size_t kFirstRoom = 64;
// Entry ends are 32-bit: a table is refused long before, but a budget set far higher must
// not let them wrap.
constexpr std::uint64_t kMaxChars = std::numeric_limits<std::uint32_t>::max();

} // namespace

SharedStringTable::SharedStringTable(SharedStringTable&& other) noexcept
    : budget_(other.budget_)
    , chars_(std::move(other.chars_))
    , ends_(std::move(other.ends_))
    , slots_(std::move(other.slots_))
    , values_(std::move(other.values_))
    , charged_(std::exchange(other.charged_, 0))
{
}

SharedStringTable& SharedStringTable::operator=(SharedStringTable&& other) noexcept
{
    if (this != &other) {
        clear();
        budget_ = other.budget_;
        chars_ = std::move(other.chars_);
        ends_ = std::move(other.ends_);
        slots_ = std::move(other.slots_);
        values_ = std::move(other.values_);
        charged_ = std::exchange(other.charged_, 0);
    }
    return *this;
}

void SharedStringTable::charge(std::uint64_t bytes) const
{
    if (budget_)
        budget_->charge(bytes);
    charged_ += bytes;
}

void SharedStringTable::uncharge(std::uint64_t bytes) const
{
    if (budget_)
        budget_->release(bytes);
    charged_ -= bytes;
}

// Grows v to hold needed elements, doubling as a vector would. The new block is charged
// whole before it is allocated, as the old one stands beside it until the elements move.
template <typename T> void SharedStringTable::grow(std::vector<T>& v, std::size_t needed) const
{
    if (needed <= v.capacity())
        return;
    const std::size_t old = v.capacity();
    const std::size_t room = std::max({needed, 2 * old, kFirstRoom});
    charge(room * sizeof(T));
    v.reserve(room);
    uncharge(old * sizeof(T));
}

void SharedStringTable::reserve(std::size_t count)
{
    grow(ends_, count);
}

void SharedStringTable::append(QStringView text)
{
    const auto length = static_cast<std::size_t>(text.size());
    if (chars_.size() + length > kMaxChars)
        throw WorkbookFormatError(workbookTooLargeCause());
    grow(ends_, ends_.size() + 1);
    if (length > 0) {
        grow(chars_, chars_.size() + length);
        chars_.insert(chars_.end(), text.utf16(), text.utf16() + length);
    }
    ends_.push_back(static_cast<std::uint32_t>(chars_.size()));
}

void SharedStringTable::clear()
{
    chars_ = {};
    ends_ = {};
    slots_ = {};
    values_ = {};
    if (budget_)
        budget_->release(charged_);
    charged_ = 0;
}

Value SharedStringTable::value(std::size_t index) const
{
    const QStringView entry = text(index);
    if (entry.isEmpty())
        return Value(QString());
    if (slots_.empty()) {
        charge(ends_.size() * sizeof(std::uint32_t));
        slots_.assign(ends_.size(), 0);
    }
    std::uint32_t& slot = slots_[index];
    if (slot == 0) {
        grow(values_, values_.size() + 1);
        charge(WorkbookMemoryBudget::textBytes(entry.size()));
        values_.emplace_back(entry.toString());
        slot = static_cast<std::uint32_t>(values_.size());
    }
    return values_[slot - 1];
}

} // namespace pelgro
