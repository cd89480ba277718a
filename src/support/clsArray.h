#pragma once

#include <initializer_list>
#include <vector>

#include <QString>

#include "Value.h"

namespace pelgro {

class AppError;

// A small ordered list of values with membership test, position lookup and removal by value.
// Compare mode 73 (the default) compares text forms ignoring case and keeps duplicates;
// 0 compares exactly and refuses duplicates; any other mode ignores case and refuses
// duplicates. A refused duplicate fails with error 457 and no source of the list's own.
class clsArray {
public:
    static constexpr int kDefaultCompareMode = 73;

    void Add(const Value& value);
    void Add(std::initializer_list<Value> values);
    // A copy of the entries as an array value, or the empty value when the list is empty.
    Value Items() const;
    bool IsEmpty() const { return empty_; }
    bool Exists(const Value& value) const;
    // 0-based index of the first equal entry, -1 when there is none.
    int GetPos(const Value& value) const;
    int Count() const;
    // Adds every element of an array value, one Add each; error 13 for anything else.
    void AddArray(const Value& array);
    // Removes every equal entry and returns how many; with RaiseNotFound on, error 5
    // ("Item not found", source "clsArray") when nothing was removed.
    int Remove(const Value& value);
    void SetCompareMode(int mode) { compareMode_ = mode; }
    int CompareMode() const { return compareMode_; }
    void Clear();
    void RaiseNotFound(bool on) { raiseNotFound_ = on; }

private:
    void AddValues(const Value* first, const Value* last);
    void AppendItems(const Value* first, const Value* last);
    void AppendItem(const Value& value);
    bool Equal(const Value& a, const Value& b) const;
    [[noreturn]] static void RaiseProcError(const char* procedure, const AppError& pending);
    [[noreturn]] void RaiseItemNotFound() const;

    std::vector<Value> store_;
    bool empty_ = true;
    int compareMode_ = kDefaultCompareMode;
    bool raiseNotFound_ = false;
};

} // namespace pelgro
