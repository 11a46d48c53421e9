// Views: erase and paint steps on the persistent surface, coalescing, input events, timers and
// posted messages.
#include "guitest.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QThread>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

using namespace guitest;

namespace {

// One view alone in a shown frame, with its first paint done and the log cleared.
struct ShownView {
    // Members are built in this order and destroyed in reverse, so the configuration home is in
    // place before the application starts and outlives it.
    ScopedConfigHome home;
    TestApp app{1};
    RecordingView* view = nullptr;
    ShownView()
    {
        app.frame()->resize(200, 150);
        app.frame()->show();
        view = app.view(0);
        // The first paint must be over before the log and the rectangles are cleared, otherwise
        // its entries would be counted among those of the test itself.
        spinUntil([&] { return !view->paintPending(); });
        app.log.clear();
        view->paintRects.clear();
    }
};

struct InvalidateCase {
    std::vector<bool> erases;  // one invalidate(erase) per entry before the paint
    Log expected;
};

class Invalidation : public ::testing::TestWithParam<InvalidateCase> {};

// Each case makes its invalidate calls with no event loop pass between them, so they all wait for
// the same paint. For {false, true, false} the one true in the middle is enough: the log must read
// erase, paint, once each.
TEST_P(Invalidation, CoalescesIntoOnePaintWithTheEraseStepFirstIfAnyAskedForIt)
{
    ShownView s;
    for (bool erase : GetParam().erases)
        s.view->invalidate(erase);
    ASSERT_TRUE(spinUntil([&] { return !s.view->paintPending(); }));
    // One more pass of the event loop lets a surplus paint reach the log, where the exact
    // comparison would show it.
    QCoreApplication::processEvents();
    EXPECT_EQ(s.app.log, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(View, Invalidation,
                         ::testing::Values(InvalidateCase{{true}, {"erase", "paint"}},
                                           InvalidateCase{{false}, {"paint"}},
                                           InvalidateCase{{false, false, false}, {"paint"}},
                                           InvalidateCase{{false, true, false}, {"erase", "paint"}},
                                           InvalidateCase{{true, true}, {"erase", "paint"}}));

TEST(View, SurfaceKeepsWhatWasDrawnUntilAnEraseStep)
{
    ShownView s;
    const Color background = s.view->backgroundColor();
    s.view->mark = Point{3, 3};
    s.view->invalidate(false);
    // Painting here, before the mark moves, keeps the two invalidations from merging into one
    // paint, which would never draw the mark at (3, 3). The surface is read without spinning the
    // event loop, so the test relies on updateWindow having painted by the time it returns.
    s.view->updateWindow();
    s.view->mark = Point{8, 4};
    s.view->invalidate(false);
    s.view->updateWindow();
    EXPECT_EQ(s.view->surface().pixel(3, 3), s.view->markColour) << "kept from the earlier paint";
    EXPECT_EQ(s.view->surface().pixel(8, 4), s.view->markColour);

    // The mark is still at (8, 4), so the paint after the erase draws it again there, while
    // nothing redraws (3, 3).
    s.view->invalidate(true);
    s.view->updateWindow();
    EXPECT_EQ(s.view->surface().pixel(3, 3), background) << "the erase step cleared it";
    EXPECT_EQ(s.view->surface().pixel(8, 4), s.view->markColour);

    // The screen shows the surface.
    const QImage shown = s.view->grab().toImage();
    EXPECT_EQ(shown.pixelColor(8, 4), QColor(255, 0, 0));
}

TEST(View, PaintIsClippedToTheUnionOfTheInvalidatedRectangles)
{
    ShownView s;
    s.view->mark = Point{100, 100};  // outside the invalidated part: must not be drawn
    s.view->invalidateRect(Rect{10, 10, 20, 20}, false);
    s.view->invalidateRect(Rect{30, 15, 40, 25}, false);
    s.view->updateWindow();
    ASSERT_EQ(s.view->paintRects.size(), 1u);
    // The union is the bounding rectangle: left and top are the smaller values, 10 and 10, right
    // and bottom the larger, 40 and 25. It also covers points in neither rectangle, such as (35,
    // 12).
    EXPECT_EQ(s.view->paintRects[0], (Rect{10, 10, 40, 25}));
    EXPECT_NE(s.view->surface().pixel(100, 100), s.view->markColour);
}

TEST(View, ResizeGivesANewSurfaceAndAnErasedPaint)
{
    ShownView s;
    s.app.frame()->resize(260, 210);
    // Just after the resize no paint may be pending yet, so that condition alone could end the
    // wait too early; the log must also have an entry.
    ASSERT_TRUE(spinUntil([&] { return !s.view->paintPending() && !s.app.log.empty(); }));
    EXPECT_EQ(s.view->surface().width(), s.view->width());
    EXPECT_EQ(s.view->surface().height(), s.view->height());
    EXPECT_EQ(s.app.log, (Log{"erase", "paint"}));
}

void send(QWidget* w, QEvent::Type type, Qt::MouseButton button)
{
    // Qt reports the buttons held after the event, so a release of the only button leaves none.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, QPointF(4, 4), QPointF(4, 4), button, held, Qt::NoModifier);
    // sendEvent calls the handler directly and returns when it is done, so the event can live on
    // the stack and the log is up to date at once.
    QCoreApplication::sendEvent(w, &e);
}

void key(QWidget* w, QEvent::Type type, Qt::Key k, const QString& text, bool autoRepeat)
{
    QKeyEvent e(type, k, Qt::NoModifier, text, autoRepeat);
    QCoreApplication::sendEvent(w, &e);
}

TEST(View, DoubleClickIsItsOwnEventAndNotAPress)
{
    ShownView s;
    send(s.view, QEvent::MouseButtonPress, Qt::LeftButton);
    send(s.view, QEvent::MouseButtonRelease, Qt::LeftButton);
    // In Qt the second press of a double click arrives as this event in place of a press, and a
    // release still follows it.
    send(s.view, QEvent::MouseButtonDblClick, Qt::LeftButton);
    send(s.view, QEvent::MouseButtonRelease, Qt::LeftButton);
    EXPECT_EQ(s.app.log, (Log{"v0:down", "v0:up", "v0:double", "v0:up"}));
}

TEST(View, HeldKeyRepeatsDownsButNotReleases)
{
    ShownView s;
    // What X11 delivers for a held arrow key: press, then release/press pairs marked auto-repeat.
    key(s.view, QEvent::KeyPress, Qt::Key_Right, QString(), false);
    // This release is marked as auto-repeat and must leave no entry: the four arrow key events
    // give three, down, repeated down and the final up.
    key(s.view, QEvent::KeyRelease, Qt::Key_Right, QString(), true);
    key(s.view, QEvent::KeyPress, Qt::Key_Right, QString(), true);
    key(s.view, QEvent::KeyRelease, Qt::Key_Right, QString(), false);
    // Characters come apart from key downs: space and Return.
    key(s.view, QEvent::KeyPress, Qt::Key_Space, QStringLiteral(" "), false);
    key(s.view, QEvent::KeyPress, Qt::Key_Return, QStringLiteral("\r"), false);
    EXPECT_EQ(s.app.log, (Log{"v0:keydown", "v0:keydown(repeat)", "v0:keyup", "v0:keydown", "v0:char[ ]",
                              "v0:keydown", "v0:char[\r]"}));
}

// A view that counts its timer ticks and keeps the posted messages it receives.
class MessageView : public View {
public:
    std::vector<std::intptr_t> received;
    std::vector<bool> onUiThread;
    int ticks = 0;

protected:
    void onTimer(int id) override
    {
        // Only timer 7 counts, since the id is tested before the increment. The third tick kills
        // the timer from inside its own handler.
        if (id == 7 && ++ticks == 3)
            killTimer(7);
    }
    void onMessage(unsigned message, std::intptr_t wParam, std::intptr_t lParam) override
    {
        if (message == 0x8001) {
            received.push_back(wParam);
            // Taken while the message is being handled, so it tells which thread delivered it; the
            // two vectors grow together, one entry each per message.
            onUiThread.push_back(QThread::currentThread() == qApp->thread());
        }
    }
};

TEST(View, MessagesPostedFromAnotherThreadArriveInOrderOnTheUserInterfaceThread)
{
    MessageView view;
    std::thread worker([&] {
        for (int i = 0; i < 200; ++i)
            postMessage(&view, 0x8001, i, 0);
    });
    // All 200 messages are posted before the event loop spins here, so they must also outlast the
    // thread that posted them.
    worker.join();
    ASSERT_TRUE(spinUntil([&] { return view.received.size() == 200; }));
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(view.received[i], i);
    EXPECT_EQ(std::count(view.onUiThread.begin(), view.onUiThread.end(), false), 0);
}

TEST(View, TimerTicksByIdUntilKilled)
{
    MessageView view;
    view.setTimer(7, 5);
    ASSERT_TRUE(spinUntil([&] { return view.ticks == 3; }));
    // Gives a timer that is still running the chance to tick again, which would take the count
    // past 3.
    spinIdle();
    EXPECT_EQ(view.ticks, 3) << "no ticks after killTimer";
}

TEST(View, TellsWhetherEachTimerRunsAndItsPeriod)
{
    MessageView view;
    EXPECT_FALSE(view.timerRunning(7));
    // A timer that is not running has the period -1, because 0 is a valid period.
    EXPECT_EQ(view.timerPeriod(7), -1);
    view.setTimer(7, 40);
    view.setTimer(8, 0);
    EXPECT_TRUE(view.timerRunning(7));
    EXPECT_EQ(view.timerPeriod(7), 40);
    EXPECT_EQ(view.timerPeriod(8), 0) << "a zero period runs at every pass of the event loop";
    view.setTimer(7, 100);  // setting it again changes its period
    EXPECT_EQ(view.timerPeriod(7), 100);
    view.killTimer(8);
    EXPECT_FALSE(view.timerRunning(8));
    EXPECT_EQ(view.timerPeriod(8), -1);
    EXPECT_EQ(view.timerPeriod(7), 100) << "the other timer is untouched";
    view.killTimer(7);
    EXPECT_FALSE(view.timerRunning(7));
}

}  // namespace
