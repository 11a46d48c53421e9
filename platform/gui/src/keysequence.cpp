#include "keysequence.h"

#include <QKeyEvent>
#include <QKeySequence>

namespace platform {

namespace {

// Long key names as the tables may write them, and Qt's portable short ones.
QString portableName(const QString& part)
{
    static const std::pair<const char*, const char*> names[] = {
        {"delete", "Del"}, {"insert", "Ins"}, {"escape", "Esc"}, {"pageup", "PgUp"},
        {"pagedown", "PgDown"}, {"control", "Ctrl"}, {"return", "Return"}, {"enter", "Enter"},
    };
    const QString lower = part.trimmed().toLower();
    for (const auto& [from, to] : names)
        if (lower == QLatin1String(from))
            return QString::fromLatin1(to);
    return part.trimmed();
}

constexpr Qt::KeyboardModifiers kModifierMask =
    Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier;

}  // namespace

std::optional<QKeyCombination> parseKeyCombination(const QString& keys)
{
    if (keys.trimmed().isEmpty())
        return std::nullopt;
    QStringList parts;
    // "+" alone is a key too ("Ctrl++"); split on '+' that joins two names.
    QString current;
    for (int i = 0; i < keys.size(); ++i) {
        if (keys[i] == QLatin1Char('+') && !current.trimmed().isEmpty()) {
            parts << portableName(current);
            current.clear();
        } else {
            current += keys[i];
        }
    }
    parts << portableName(current);
    const QKeySequence sequence = QKeySequence::fromString(parts.join(QLatin1Char('+')), QKeySequence::PortableText);
    if (sequence.count() != 1 || sequence[0].key() == Qt::Key_unknown)
        return std::nullopt;
    return sequence[0];
}

QKeyCombination keyCombinationOf(const QKeyEvent& event)
{
    int key = event.key();
    Qt::KeyboardModifiers modifiers = event.modifiers() & kModifierMask;
    if (key == Qt::Key_Backtab) {  // Shift+Tab arrives as its own key
        key = Qt::Key_Tab;
        modifiers |= Qt::ShiftModifier;
    }
    return QKeyCombination(modifiers, Qt::Key(key));
}

}  // namespace platform
