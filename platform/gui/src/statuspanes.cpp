#include "statuspanes.h"

#include <QLabel>
#include <QResizeEvent>

#include <algorithm>

namespace platform {

StatusPaneRow::StatusPaneRow(QWidget* parent)
    : QWidget(parent), message_(new QLabel(this))
{
    message_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QLabel* StatusPaneRow::addPane(const QString& sizingText, bool noBorders)
{
    auto* label = new QLabel(this);
    if (!noBorders)
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    const int margins = 2 * label->frameWidth() + 2 * label->margin() + 6;
    label->setFixedWidth(label->fontMetrics().horizontalAdvance(sizingText) + margins);
    label->show();
    panes_.push_back(label);
    layOut();
    updateGeometry();
    return label;
}

void StatusPaneRow::clearPanes()
{
    for (QLabel* label : panes_)
        delete label;
    panes_.clear();
    layOut();
    updateGeometry();
}

int StatusPaneRow::rowHeight() const
{
    int h = message_->sizeHint().height();
    for (const QLabel* label : panes_)
        h = std::max(h, label->sizeHint().height());
    return h;
}

QSize StatusPaneRow::sizeHint() const
{
    int w = message_->sizeHint().width();
    for (const QLabel* label : panes_)
        w += kGap + label->width();
    return {w, rowHeight()};
}

QSize StatusPaneRow::minimumSizeHint() const
{
    // Any width: what does not fit is cut off at the right edge.
    return {0, rowHeight()};
}

void StatusPaneRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void StatusPaneRow::layOut()
{
    const int h = height();
    int fixed = 0;
    for (const QLabel* label : panes_)
        fixed += kGap + label->width();
    const int messageWidth = std::max(0, width() - fixed);
    message_->setGeometry(0, 0, messageWidth, h);
    int x = messageWidth;
    for (QLabel* label : panes_) {
        x += kGap;
        label->setGeometry(x, 0, label->width(), h);
        x += label->width();
    }
}

}  // namespace platform
