#pragma once
// platform::View: a program window that draws through a device context into its own persistent
// surface, shows a document, and takes commands, mouse and keys.
//
// Painting. The view owns a Surface of its client size; what was drawn stays until drawn over.
// invalidate(true) asks for the erase step and then the paint step, invalidate(false) for the
// paint step only; several invalidations before the next paint coalesce into one paint (the erase
// step runs if any of them asked for it), clipped to the union of the invalidated rectangles
// (paintRect()). Each step gets its own fresh DC on the surface. updateWindow() paints a pending
// invalidation at once. On a size change the surface is resized, onSize() runs and the whole view
// is invalidated with erase. A view of no size (a hidden splitter row, a frame not yet laid out)
// drops invalidations: it is painted whole when it gets a size. Qt's paintEvent only copies the
// surface to the screen.
//
// Lifecycle: the program makes its views (a MainFrame's onCreateClient, or the document template's
// view factory) with the frame's client area as parent; MainFrame attaches them to the document.
// After a New or an Open the framework calls onInitialUpdate() of every view (default: onUpdate
// with no sender and hint 0). Document::updateAllViews() calls onUpdate() of every view but the
// sender (default: invalidate(true)). All calls on the user-interface thread.
//
// Input. Mouse presses, releases, moves and double clicks (a double click is its own event and
// does not also count as a press); key downs with an auto-repeat flag; key ups without the
// releases that X11's auto-repeat makes; character input (space, Return as '\r', Esc, letters)
// apart from key downs. The view becomes the frame's active view (the first command target) on
// mouse move and when it gets the focus.

#include "platform/commands.h"
#include "platform/geometry.h"
#include "platform/color.h"
#include "platform/surface.h"
#include "platform/windowmessages.h"

#include <QWidget>

#include <cstdint>
#include <memory>

namespace platform {

class DC;
class Document;
class MainFrame;

struct MouseInput {
    Point point;                         // client coordinates
    Qt::MouseButton button = Qt::NoButton;   // the button that changed (press, release, double click)
    Qt::MouseButtons buttons;            // buttons held after the event
    Qt::KeyboardModifiers modifiers;
};

struct KeyInput {
    int key = 0;                         // Qt::Key
    QString text;                        // the character(s) typed, for onChar
    bool autoRepeat = false;             // key down repeated by holding the key
    Qt::KeyboardModifiers modifiers;
};

class View : public QWidget, public CommandTarget {
public:
    explicit View(QWidget* parent = nullptr);
    ~View() override;

    Document* document() const { return document_; }
    MainFrame* frame() const;

    // --- painting
    void invalidate(bool erase = true);
    void invalidateRect(const Rect& rect, bool erase = true);
    void updateWindow();
    // The part being painted, during onErase/onPaint (the whole client area otherwise).
    Rect paintRect() const { return paintRect_; }
    Rect clientRect() const { return Rect{0, 0, width(), height()}; }
    Surface& surface() { return surface_; }
    const Surface& surface() const { return surface_; }
    // Colour the default erase step fills with (white unless set).
    void setBackgroundColor(Color colour) { background_ = colour; }
    Color backgroundColor() const { return background_; }
    // True while an invalidation waits for its paint.
    bool paintPending() const { return pending_; }

    // --- timers and posted messages (see windowmessages.h)
    void setTimer(int id, int milliseconds) { timers_.setTimer(id, milliseconds); }
    void killTimer(int id) { timers_.killTimer(id); }
    bool timerRunning(int id) const { return timers_.isActive(id); }
    // The milliseconds timer `id` was set to; -1 when it is not running.
    int timerPeriod(int id) const { return timers_.period(id); }

    // Makes this view the frame's active view.
    void activate();

    // Called by Document::addView/removeView.
    void setDocument(Document* document) { document_ = document; }

protected:
    // Hooks for the program; the defaults are described above.
    virtual void onInitialUpdate();
    virtual void onUpdate(View* sender, std::intptr_t hint, void* hintObject);
    virtual void onErase(DC& dc);
    virtual void onPaint(DC& dc) {}
    virtual void onSize(int width, int height) {}
    virtual void onMouseDown(const MouseInput& input) {}
    virtual void onMouseUp(const MouseInput& input) {}
    virtual void onMouseMove(const MouseInput& input) {}
    virtual void onDoubleClick(const MouseInput& input) {}
    virtual void onWheel(int delta, const MouseInput& input) {}
    virtual void onKeyDown(const KeyInput& input) {}
    virtual void onKeyUp(const KeyInput& input) {}
    virtual void onChar(const KeyInput& input) {}
    virtual void onTimer(int id) {}
    virtual void onMessage(unsigned message, std::intptr_t wParam, std::intptr_t lParam) {}
    virtual void onActivateView(bool active) {}

    // Qt plumbing.
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    friend class Document;
    friend class MainFrame;
    void paintPendingSteps();

    Document* document_ = nullptr;
    Surface surface_;
    Color background_ = 0xFFFFFF;
    bool pending_ = false;
    bool eraseWanted_ = false;
    Rect dirty_;
    Rect paintRect_;
    WindowTimers timers_;
};

}  // namespace platform
