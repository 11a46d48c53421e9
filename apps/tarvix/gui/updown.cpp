/*
 * Joins two small arrow buttons to a line edit so that its number can be stepped. Clicks and the
 * Up and Down keys, caught by an event filter on the line edit, all end in Step. Step reads the
 * box afresh, moves by one, clamps and writes back, so a number typed between two steps counts.
 */
#include "updown.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/fieldexchange.h"

namespace tarvix {

UpDown::UpDown(QLineEdit* buddy, QWidget* parent) : QWidget(parent), buddy(buddy)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    up = new QToolButton(this);
    up->setArrowType(Qt::UpArrow);
    down = new QToolButton(this);
    down->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {up, down}) {
        b->setFixedSize(16, 11);
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(b);
    }
    connect(up, &QToolButton::clicked, this, [this] { Step(1); });
    connect(down, &QToolButton::clicked, this, [this] { Step(-1); });
    buddy->installEventFilter(this);
}

void UpDown::SetRange(int lo, int hi)
{
    lower = lo;
    upper = hi;
    // Corrects the kept position only; the text in the box stays as it is until the next Step.
    position = std::clamp(position, lower, upper);
}

void UpDown::Step(int direction)
{
    // The number in the box is where the step starts; text that is no number keeps the last one.
    if (const auto typed = platform::parseIntegerText(buddy->text())) position = *typed;
    // With a range of 1 to 5000, a typed 7000 stepped up becomes 7001 and is written as 5000.
    position = std::clamp(position + direction, lower, upper);
    buddy->setText(QString::number(position));
}

bool UpDown::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == buddy && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Step(key == Qt::Key_Up ? 1 : -1);
            // Consumed here, so the line edit does not handle the key as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace tarvix
