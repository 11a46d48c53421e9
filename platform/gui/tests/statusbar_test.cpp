// The status bar in windows of every width: fixed panes keep their widths and their order, never
// lie over one another or over the message pane, and are cut off at the right edge when the
// window is too narrow; prompts show in the message pane alone.
#include "guitest.h"

#include <QFontMetrics>
#include <QLabel>
#include <QSizeGrip>
#include <QStatusBar>
#include <QStatusTipEvent>

#include <gtest/gtest.h>

#include <algorithm>

using namespace guitest;

namespace {

constexpr CommandId kFrequency = 59142, kLevel = 59144, kTime = 59145, kRms = 59143;

// Where the message pane and each fixed pane lie, in status-bar coordinates, left to right.
std::vector<QRect> paneRects(MainFrame& frame)
{
    QStatusBar* bar = frame.statusBar();
    std::vector<QRect> rects;
    for (QLabel* label : bar->findChildren<QLabel*>())
        if (label->isVisibleTo(bar))
            rects.emplace_back(label->mapTo(bar, QPoint(0, 0)), label->size());
    std::sort(rects.begin(), rects.end(), [](const QRect& a, const QRect& b) { return a.left() < b.left(); });
    return rects;
}

// The part of the bar that the panes may draw on: up to the size grip, if there is one.
int drawableRight(MainFrame& frame)
{
    QStatusBar* bar = frame.statusBar();
    const QSizeGrip* grip = bar->findChild<QSizeGrip*>();
    return grip && grip->isVisible() ? grip->x() : bar->width();
}

TEST(StatusBar, FixedPanesKeepTheirWidthsAndNeverOverlapAtAnyWindowWidth)
{
    ScopedConfigHome home;
    TestApp app;
    MainFrame& frame = *app.frame();
    frame.setStatusPanes({{kFrequency, QStringLiteral("00000.0Hz")},
                          {kLevel, QStringLiteral("000.0dB")},
                          {kTime, QStringLiteral("000.0ms")},
                          {kRms, QStringLiteral("0.000Vrms")}});
    const QString texts[] = {QStringLiteral("22050.0Hz"), QStringLiteral("-120.6dB"), QStringLiteral("999.9ms"),
                             QStringLiteral("5.000Vrms")};
    const CommandId ids[] = {kFrequency, kLevel, kTime, kRms};
    for (int i = 0; i < 4; ++i)
        app.frame()->update(ids[i], [text = texts[i]](CommandUpdate& u) {
            u.enable();
            u.setText(text);
        });
    frame.show();
    frame.resize(800, 300);
    QCoreApplication::processEvents();
    frame.runIdleUpdates();
    // At full width: the message pane first, then the four panes flush against the right edge.
    std::vector<QRect> wide = paneRects(frame);
    ASSERT_EQ(wide.size(), 5u);
    std::vector<int> widths;
    for (std::size_t i = 1; i < wide.size(); ++i)
        widths.push_back(wide[i].width());
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(frame.paneText(i), texts[i - 1]);
    // Each pane holds its sizing text with a few pixels to spare, and every pane, the message
    // pane included, fills the height of the row from its top.
    const QString sizing[] = {QStringLiteral("00000.0Hz"), QStringLiteral("000.0dB"), QStringLiteral("000.0ms"),
                              QStringLiteral("0.000Vrms")};
    const QLabel* message = frame.statusBar()->findChild<QLabel*>();
    const QWidget* row = message->parentWidget();
    EXPECT_EQ(message->geometry().topLeft(), QPoint(0, 0));
    for (const QLabel* label : row->findChildren<QLabel*>()) {
        EXPECT_EQ(label->y(), 0);
        EXPECT_EQ(label->height(), row->height());
    }
    for (int i = 0; i < 4; ++i) {
        const int text = QFontMetrics(frame.statusBar()->font()).horizontalAdvance(sizing[i]);
        EXPECT_GE(widths[i], text + 6) << sizing[i].toStdString();
        EXPECT_LE(widths[i], text + 16) << sizing[i].toStdString();
    }

    for (int width = 40; width <= 800; width += 7) {
        SCOPED_TRACE(::testing::Message() << "window " << width << " wide");
        frame.resize(width, 120);
        QCoreApplication::processEvents();
        const std::vector<QRect> rects = paneRects(frame);
        ASSERT_EQ(rects.size(), 5u);
        const QRect& message = rects[0];
        EXPECT_EQ(message.left(), wide[0].left()) << "the message pane comes first";
        int needed = 0;
        for (std::size_t i = 1; i < rects.size(); ++i) {
            EXPECT_EQ(rects[i].width(), widths[i - 1]) << "pane " << i << " keeps its width";
            EXPECT_GE(rects[i].left(), rects[i - 1].right() + 1) << "pane " << i << " starts after its left neighbour";
            needed += rects[i].left() - rects[i - 1].right() - 1 + rects[i].width();
        }
        // The row of panes is cut off at the bar's drawable right edge, and the panes run on
        // beyond it rather than slide over each other.
        const int right = drawableRight(frame);
        EXPECT_LE(row->mapTo(frame.statusBar(), QPoint(row->width(), 0)).x(), right);
        if (message.left() + needed <= row->width() + row->x()) {
            EXPECT_EQ(rects.back().right() + 1, row->x() + row->width()) << "room enough: flush right";
        } else {
            EXPECT_EQ(message.width(), 0) << "too narrow: the message pane gives up its room";
            EXPECT_GT(rects.back().right() + 1, row->x() + row->width()) << "too narrow: the last pane is cut off";
        }
    }
}

TEST(StatusBar, APromptShowsInTheMessagePaneAndTheFixedPanesStay)
{
    ScopedConfigHome home;
    TestApp app;
    MainFrame& frame = *app.frame();
    frame.setStatusPanes({{kFrequency, QStringLiteral("00000.0Hz")}});
    app.frame()->update(kFrequency, [](CommandUpdate& u) {
        u.enable();
        u.setText(QStringLiteral("440.0Hz"));
    });
    frame.show();
    QCoreApplication::processEvents();
    frame.runIdleUpdates();
    const std::vector<QRect> before = paneRects(frame);

    QStatusTipEvent prompt(QStringLiteral("Start Display"));
    QCoreApplication::sendEvent(&frame, &prompt);
    EXPECT_EQ(frame.messageText(), QStringLiteral("Start Display"));
    EXPECT_EQ(frame.paneText(1), QStringLiteral("440.0Hz"));
    EXPECT_EQ(paneRects(frame), before) << "the panes stay where they were";

    frame.setMessageText(QStringLiteral("Replaying"));
    EXPECT_EQ(frame.messageText(), QStringLiteral("Start Display")) << "the prompt stays while it is up";
    QStatusTipEvent gone{QString()};
    QCoreApplication::sendEvent(&frame, &gone);
    EXPECT_EQ(frame.messageText(), QStringLiteral("Replaying"));
    frame.setMessageText(QString());
    EXPECT_EQ(frame.messageText(), QStringLiteral("Ready"));
}

}  // namespace
