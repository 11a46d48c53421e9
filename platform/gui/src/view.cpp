#include "platform/view.h"

#include "platform/dc.h"
#include "platform/document.h"
#include "platform/mainframe.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QWheelEvent>

namespace platform {

namespace {

Rect unite(const Rect& a, const Rect& b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

MouseInput mouseInput(const QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    return MouseInput{Point{p.x(), p.y()}, event->button(), event->buttons(), event->modifiers()};
}

KeyInput keyInput(const QKeyEvent* event)
{
    return KeyInput{event->key(), event->text(), event->isAutoRepeat(), event->modifiers()};
}

}  // namespace

View::View(QWidget* parent)
    : QWidget(parent), timers_([this](int id) { onTimer(id); })
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // Every pixel comes from the surface: Qt need not clear the widget first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

View::~View()
{
    if (MainFrame* f = frame(); f && f->activeView() == this)
        f->setActiveView(nullptr);
    if (document_)
        document_->removeView(this);
}

MainFrame* View::frame() const
{
    return dynamic_cast<MainFrame*>(window());
}

void View::invalidate(bool erase)
{
    invalidateRect(clientRect(), erase);
}

void View::invalidateRect(const Rect& rect, bool erase)
{
    const Rect area = rect.intersected(clientRect());
    if (area.isEmpty())
        return;  // nothing of it can be seen: nothing to erase or paint
    eraseWanted_ = eraseWanted_ || erase;
    dirty_ = unite(dirty_, area);
    pending_ = true;
    update(QRect(area.left, area.top, area.width(), area.height()));
}

void View::updateWindow()
{
    if (pending_)
        repaint(QRect(dirty_.left, dirty_.top, dirty_.width(), dirty_.height()));
}

void View::activate()
{
    if (MainFrame* f = frame())
        f->setActiveView(this);
}

void View::onInitialUpdate()
{
    onUpdate(nullptr, 0, nullptr);
}

void View::onUpdate(View*, std::intptr_t, void*)
{
    invalidate(true);
}

void View::onErase(DC& dc)
{
    dc.fillRect(clientRect(), background_);
}

void View::paintPendingSteps()
{
    if (!pending_)
        return;
    pending_ = false;
    const bool erase = eraseWanted_;
    eraseWanted_ = false;
    const Rect area = dirty_.intersected(clientRect());
    dirty_ = Rect{};
    if (area.isEmpty() || surface_.isNull())
        return;
    paintRect_ = area;
    if (erase) {
        DC dc(surface_);
        dc.setClipRect(area);
        onErase(dc);
    }
    {
        DC dc(surface_);
        dc.setClipRect(area);
        onPaint(dc);
    }
    paintRect_ = clientRect();
}

void View::paintEvent(QPaintEvent* event)
{
    paintPendingSteps();
    QPainter painter(this);
    const QRect r = event->rect();
    if (surface_.isNull())
        painter.fillRect(r, Qt::black);
    else
        painter.drawImage(r, surface_.image(), r);
}

void View::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (clientRect().isEmpty()) {
        // A hidden splitter row: nothing to paint until it has a size again.
        pending_ = eraseWanted_ = false;
        dirty_ = Rect{};
    }
    if (surface_.resize(width(), height(), background_)) {
        paintRect_ = clientRect();
        onSize(width(), height());
        invalidate(true);
    }
}

bool View::event(QEvent* event)
{
    if (event->type() == PostedMessage::eventType()) {
        const auto* m = static_cast<PostedMessage*>(event);
        onMessage(m->message(), m->wParam(), m->lParam());
        return true;
    }
    return QWidget::event(event);
}

void View::mousePressEvent(QMouseEvent* event)
{
    activate();
    onMouseDown(mouseInput(event));
}

void View::mouseReleaseEvent(QMouseEvent* event)
{
    onMouseUp(mouseInput(event));
}

void View::mouseMoveEvent(QMouseEvent* event)
{
    activate();
    onMouseMove(mouseInput(event));
}

void View::mouseDoubleClickEvent(QMouseEvent* event)
{
    activate();
    onDoubleClick(mouseInput(event));
}

void View::wheelEvent(QWheelEvent* event)
{
    const QPoint p = event->position().toPoint();
    onWheel(event->angleDelta().y(), MouseInput{Point{p.x(), p.y()}, Qt::NoButton, event->buttons(), event->modifiers()});
}

void View::keyPressEvent(QKeyEvent* event)
{
    const KeyInput input = keyInput(event);
    onKeyDown(input);
    if (!input.text.isEmpty())
        onChar(input);
}

void View::keyReleaseEvent(QKeyEvent* event)
{
    // X11 repeats a held key as release/press pairs; only the real release counts.
    if (event->isAutoRepeat())
        return;
    onKeyUp(keyInput(event));
}

void View::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    activate();
}

}  // namespace platform
