#pragma once
// Reading and checking a modal dialog's numeric and text fields the way the framework's data
// exchange does, with its exact messages:
//   "Please enter an integer."                      a signed field that is not a number
//   "Please enter a positive integer."              an unsigned field that is not a number
//   "Please enter a number."                        a real field that is not a number
//   "Please enter an integer between %1 and %2."   an integer outside its range
//   "Please enter a number between %1 and %2."     a real outside its range
//   "Please enter no more than %1 characters."     a text longer than its limit
//
// Lifecycle: a dialog builds one FieldExchange in its OK handler and reads its fields in order;
// the first failure shows its message (exclamation icon, through messageBox, so tests capture
// it), selects the offending field's text and gives it the focus, and every later call is skipped.
// The dialog closes only when ok() is still true. User-interface thread only.
//
// A field is a QLineEdit, an editable QComboBox or a QAbstractSpinBox (its text is read).

#include <QString>

#include <concepts>
#include <optional>

class QWidget;

namespace platform {

// Field text parsing as the exchange does it: blanks around the number are allowed, anything else
// after it is not; out-of-range for the C type is a parse failure.
std::optional<int> parseIntegerText(const QString& text);
std::optional<unsigned> parseUnsignedText(const QString& text);  // no sign allowed
std::optional<double> parseNumberText(const QString& text);      // as "%lf" reads: 0.5, -1, 1e-3

// The messages, filled in.
QString integerMessage();
QString unsignedMessage();
QString numberMessage();
QString integerRangeMessage(long long min, long long max);
QString numberRangeMessage(double min, double max);
QString maxCharsMessage(int max);

// The text a field shows (see above).
QString fieldText(const QWidget* field);

class FieldExchange {
public:
    FieldExchange() = default;

    bool ok() const { return ok_; }

    // Reads the field into value; on failure value is left unchanged.
    FieldExchange& integer(QWidget* field, int& value);
    FieldExchange& unsignedInteger(QWidget* field, unsigned& value);
    FieldExchange& number(QWidget* field, double& value);
    FieldExchange& text(QWidget* field, QString& value);

    // Checks a value already read from the field against its accepted range (inclusive).
    template <std::integral V>
    FieldExchange& range(QWidget* field, V value, long long min, long long max)
    {
        return integerRange(field, static_cast<long long>(value), min, max);
    }
    FieldExchange& integerRange(QWidget* field, long long value, long long min, long long max);
    FieldExchange& range(QWidget* field, double value, double min, double max);
    FieldExchange& maxChars(QWidget* field, const QString& value, int max);

    // Reports a failure of the program's own (message shown as an exclamation box).
    void fail(QWidget* field, const QString& message);

private:
    bool ok_ = true;
};

}  // namespace platform
