#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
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
// arguments. Numbers, dates, booleans and error values are stored inline; text shares its
// buffer between copies, so a cell value costs no allocation of its own.
class Value {
public:
    Value() = default;
    Value(double number) : data_(number) {}
    Value(int number) : data_(static_cast<double>(number)) {}
    Value(const QString& text) : data_(text) {}
    Value(QString&& text) : data_(std::move(text)) {}
    Value(const char* utf8) : data_(QString::fromUtf8(utf8)) {}
    Value(bool) = delete; // use boolean(): an implicit bool would swallow pointers

    static Value boolean(bool b);
    // A date as a spreadsheet serial number in the 1900 date system (1.0 = 1900-01-01,
    // the fraction is the time of day).
    static Value date(double serial);
    static Value error(CellError code);
    static Value array(std::vector<Value> items);

    ValueType type() const { return static_cast<ValueType>(data_.index()); }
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
        if (auto p = std::get_if<double>(&data_))
            return *p;
        typeMismatch();
    }
    const QString& text() const
    {
        if (auto p = std::get_if<QString>(&data_))
            return *p;
        typeMismatch();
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

private:
    [[noreturn]] static void typeMismatch();
    bool textIsBlank() const;

    struct DateSerial {
        double serial;
        bool operator==(const DateSerial&) const = default;
    };
    struct ErrorCode {
        CellError code;
        bool operator==(const ErrorCode&) const = default;
    };
    struct Boolean {
        bool value;
        bool operator==(const Boolean&) const = default;
    };
    using Array = std::shared_ptr<const std::vector<Value>>;

    std::variant<std::monostate, double, QString, DateSerial, Boolean, ErrorCode, Array> data_;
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
