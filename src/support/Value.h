#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

namespace pelgro {

enum class ValueType : std::uint8_t {
    Empty,
    Number,
    Text,
    Date,
    Boolean,
    Error,
    Array,
};

// Spreadsheet error values by their BIFF codes.
enum class CellError : std::uint8_t {
    Null = 0x00,
    Div0 = 0x07,
    Value = 0x0F,
    Ref = 0x17,
    Name = 0x1D,
    Num = 0x24,
    NA = 0x2A,
    GettingData = 0x2B,
};

// The general value that crosses most interfaces: cell contents, list entries, optional
// arguments. Sixteen bytes: numbers, dates, booleans and error values are stored inline;
// text holds a reference to a QString's own character block, shared between copies, so a
// cell value costs no allocation of its own and a sheet of a million rows stays small.
class Value {
public:
    Value() { payload_.number = 0; }
    Value(double number)
        : type_(ValueType::Number)
    {
        payload_.number = number;
    }
    Value(int number)
        : type_(ValueType::Number)
    {
        payload_.number = static_cast<double>(number);
    }
    Value(const QString& text)
        : Value(QString(text))
    {
    }
    Value(QString&& text) { adoptText(std::move(text)); }
    Value(const char* utf8)
        : Value(QString::fromUtf8(utf8))
    {
    }
    Value(bool) = delete; // use boolean(): an implicit bool would swallow pointers

    Value(const Value& other) noexcept
        : payload_(other.payload_)
        , size_(other.size_)
        , type_(other.type_)
    {
        share();
    }
    Value(Value&& other) noexcept
        : payload_(other.payload_)
        , size_(other.size_)
        , type_(other.type_)
    {
        other.type_ = ValueType::Empty;
    }
    Value& operator=(const Value& other) noexcept
    {
        if (this != &other) {
            Value copy(other);
            swap(copy);
        }
        return *this;
    }
    Value& operator=(Value&& other) noexcept
    {
        Value taken(std::move(other));
        swap(taken);
        return *this;
    }
    ~Value() { release(); }

    static Value boolean(bool b);
    // A date as a spreadsheet serial number in the 1900 date system (1.0 = 1900-01-01,
    // the fraction is the time of day).
    static Value date(double serial);
    static Value error(CellError code);
    static Value array(std::vector<Value> items);

    ValueType type() const { return type_; }
    bool isEmpty() const { return type() == ValueType::Empty; }
    bool isNumber() const { return type() == ValueType::Number; }
    bool isText() const { return type() == ValueType::Text; }
    bool isDate() const { return type() == ValueType::Date; }
    bool isBoolean() const { return type() == ValueType::Boolean; }
    bool isError() const { return type() == ValueType::Error; }
    bool isArray() const { return type() == ValueType::Array; }

    // Raw access; each requires the matching type (error 13 otherwise).
    double number() const
    {
        if (type_ == ValueType::Number)
            return payload_.number;
        typeMismatch();
    }
    // The text, sharing the value's characters.
    QString text() const
    {
        if (type_ != ValueType::Text)
            typeMismatch();
        if (!payload_.text)
            return QString();
        payload_.text->ref();
        return QString(QString::DataPointer(payload_.text, charactersOf(payload_.text), size_));
    }
    // The length of the text, without making a QString.
    qsizetype textSize() const
    {
        if (type_ != ValueType::Text)
            typeMismatch();
        return size_;
    }
    double dateSerial() const;
    bool boolean() const;
    CellError error() const;
    const std::vector<Value>& items() const;

    // The text form used for keys, messages and comparisons: empty text for an empty value,
    // "3" for 3.0, "0.1", "True"/"False", the locale's short date (and time when there is
    // one), "#DIV/0!" for error values. An array has no text form: error 13.
    QString toText() const;

    // Appends the text form to out, without a temporary for numbers and text: keys are
    // built from it for every row.
    void appendText(QString& out) const;
    // The digits of a number's text form when that is a whole number's digits (a whole
    // number other than zero below 1e15, the form of most keys), written to digits, which
    // has room for kWholeNumberRoom; their count, or 0 when the text is formed otherwise.
    static constexpr int kWholeNumberRoom = 24;
    static int wholeNumberText(double n, char* digits);

    // The number a value stands for: numbers, dates (their serial), booleans (True = -1)
    // and text that reads as a plain decimal number; nullopt for anything else.
    std::optional<double> toNumber() const;

    // The general numeric test: numbers, booleans, numeric text and empty values pass;
    // other text, dates, error values and arrays do not.
    bool isNumericLike() const;

    // True for an empty value and for text that is empty or only spaces.
    bool isBlank() const { return isEmpty() || (isText() && textIsBlank()); }

    bool operator==(const Value& other) const;

    void swap(Value& other) noexcept
    {
        std::swap(payload_, other.payload_);
        std::swap(size_, other.size_);
        std::swap(type_, other.type_);
    }

private:
    using TextData = QTypedArrayData<char16_t>;
    struct ArrayData;

    [[noreturn]] static void typeMismatch();
    bool textIsBlank() const;
    static char16_t* charactersOf(TextData* d)
    {
        return TextData::dataStart(d, alignof(TextData::AlignmentDummy));
    }
    void adoptText(QString&& text);
    // One more holder of the shared text or array, and one fewer.
    void share() const noexcept
    {
        if (type_ == ValueType::Text) {
            if (payload_.text)
                payload_.text->ref();
        } else if (type_ == ValueType::Array) {
            shareArray();
        }
    }
    void release() noexcept
    {
        if (type_ == ValueType::Text) {
            if (payload_.text && !payload_.text->deref())
                TextData::deallocate(payload_.text);
        } else if (type_ == ValueType::Array) {
            releaseArray();
        }
    }
    void shareArray() const noexcept;
    void releaseArray() noexcept;

    union Payload {
        double number;    // Number and Date (its serial)
        bool boolean;     // Boolean
        CellError error;  // Error
        TextData* text;   // Text: a QString's block, its characters at its start; null when empty
        ArrayData* array; // Array
    };
    Payload payload_;
    std::uint32_t size_ = 0; // Text: the number of characters
    ValueType type_ = ValueType::Empty;
};

// Shortest text that reads back to the same double, at most 15 significant digits;
// integral values without a decimal point.
QString numberToText(double number);

// Parses text that holds a plain decimal number (optional sign, digits, optional fraction
// and exponent, surrounding spaces allowed). Empty text and letters fail.
std::optional<double> parseNumber(const QString& text);

// Converts a value to a signed 16-bit integer as the platform does (rounding half to even);
// error 13 when it is not a number, error 6 when it lies outside -32768..32767.
std::int16_t toInt16(const Value& value);

// Removes leading and trailing spaces (only the space character, as the platform's Trim).
QString trimSpaces(const QString& text);

// The display text of a spreadsheet error value, e.g. "#N/A".
QString cellErrorText(CellError code);

// Date serial numbers (1900 system) to and from calendar dates; the serial 60 is the
// spreadsheet's phantom 29 February 1900.
double dateToSerial(int year, int month, int day, int hour = 0, int minute = 0, double second = 0);

} // namespace pelgro
