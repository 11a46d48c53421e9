#include "platform/fieldexchange.h"

#include "platform/messagebox.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>

#include <cerrno>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>

namespace platform {

namespace {

// The text without leading and trailing blanks, as plain bytes for the C parsers.
std::string trimmedBytes(const QString& text)
{
    return text.trimmed().toStdString();
}

// The C parsers must see the whole text: a number followed by anything but blanks is no number.
template <typename T, typename Parse>
std::optional<T> parseWhole(const QString& text, Parse parse)
{
    const std::string s = trimmedBytes(text);
    if (s.empty())
        return std::nullopt;
    const char* begin = s.c_str();
    char* end = nullptr;
    errno = 0;
    auto value = parse(begin, &end);
    if (end == begin || *end != '\0' || errno == ERANGE)
        return std::nullopt;
    return value;
}

void selectField(QWidget* field)
{
    if (!field)
        return;
    field->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        edit->selectAll();
    else if (auto* combo = qobject_cast<QComboBox*>(field); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(field))
        spin->selectAll();
}

}  // namespace

std::optional<int> parseIntegerText(const QString& text)
{
    auto v = parseWhole<long>(text, [](const char* b, char** e) { return std::strtol(b, e, 10); });
    if (!v || *v < INT_MIN || *v > INT_MAX)
        return std::nullopt;
    return static_cast<int>(*v);
}

std::optional<unsigned> parseUnsignedText(const QString& text)
{
    if (text.trimmed().startsWith(QLatin1Char('-')))
        return std::nullopt;
    auto v = parseWhole<unsigned long>(text, [](const char* b, char** e) { return std::strtoul(b, e, 10); });
    if (!v || *v > UINT_MAX)
        return std::nullopt;
    return static_cast<unsigned>(*v);
}

std::optional<double> parseNumberText(const QString& text)
{
    // Numbers in dialogs are written with '.', whatever the user's language.
    auto v = parseWhole<double>(text, [](const char* b, char** e) { return std::strtod(b, e); });
    if (!v || !std::isfinite(*v))
        return std::nullopt;
    return v;
}

QString integerMessage() { return QStringLiteral("Please enter an integer."); }
QString unsignedMessage() { return QStringLiteral("Please enter a positive integer."); }
QString numberMessage() { return QStringLiteral("Please enter a number."); }

QString integerRangeMessage(long long min, long long max)
{
    return QStringLiteral("Please enter an integer between %1 and %2.").arg(min).arg(max);
}

QString numberRangeMessage(double min, double max)
{
    return QStringLiteral("Please enter a number between %1 and %2.")
        .arg(QString::number(min, 'g', 15), QString::number(max, 'g', 15));
}

QString maxCharsMessage(int max)
{
    return QStringLiteral("Please enter no more than %1 characters.").arg(max);
}

QString fieldText(const QWidget* field)
{
    if (auto* edit = qobject_cast<const QLineEdit*>(field))
        return edit->text();
    if (auto* combo = qobject_cast<const QComboBox*>(field))
        return combo->currentText();
    if (auto* spin = qobject_cast<const QAbstractSpinBox*>(field))
        return spin->text();
    return {};
}

void FieldExchange::fail(QWidget* field, const QString& message)
{
    if (!ok_)
        return;
    ok_ = false;
    messageBox(message, {}, mb::Ok | mb::IconExclamation, field ? field->window() : nullptr);
    selectField(field);
}

FieldExchange& FieldExchange::integer(QWidget* field, int& value)
{
    if (ok_) {
        if (auto v = parseIntegerText(fieldText(field)))
            value = *v;
        else
            fail(field, integerMessage());
    }
    return *this;
}

FieldExchange& FieldExchange::unsignedInteger(QWidget* field, unsigned& value)
{
    if (ok_) {
        if (auto v = parseUnsignedText(fieldText(field)))
            value = *v;
        else
            fail(field, unsignedMessage());
    }
    return *this;
}

FieldExchange& FieldExchange::number(QWidget* field, double& value)
{
    if (ok_) {
        if (auto v = parseNumberText(fieldText(field)))
            value = *v;
        else
            fail(field, numberMessage());
    }
    return *this;
}

FieldExchange& FieldExchange::text(QWidget* field, QString& value)
{
    if (ok_)
        value = fieldText(field);
    return *this;
}

FieldExchange& FieldExchange::integerRange(QWidget* field, long long value, long long min, long long max)
{
    if (ok_ && (value < min || value > max))
        fail(field, integerRangeMessage(min, max));
    return *this;
}

FieldExchange& FieldExchange::range(QWidget* field, double value, double min, double max)
{
    if (ok_ && (value < min || value > max))
        fail(field, numberRangeMessage(min, max));
    return *this;
}

FieldExchange& FieldExchange::maxChars(QWidget* field, const QString& value, int max)
{
    if (ok_ && value.size() > max)
        fail(field, maxCharsMessage(max));
    return *this;
}

}  // namespace platform
