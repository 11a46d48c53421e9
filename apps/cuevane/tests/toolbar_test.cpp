// The toolbar shows its pictures: every button of the frame carries a 16 x 15 picture that is
// drawn, in the colour that its meaning calls for.
#include <QAction>
#include <QImage>
#include <QToolBar>

#include <gtest/gtest.h>

#include <map>

#include "app.h"
#include "guisupport.h"
#include "ids.h"
#include "mainframe.h"

namespace cuevane {
namespace {

using namespace test;

// The mean colour of the picture's opaque pixels, and how many there are.
struct Ink {
  double r = 0, g = 0, b = 0;
  int pixels = 0;
};

Ink inkOf(const QImage& picture) {
  Ink ink;
  const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < argb.height(); ++y)
    for (int x = 0; x < argb.width(); ++x) {
      const QRgb p = argb.pixel(x, y);
      if (qAlpha(p) < 128) continue;
      ink.r += qRed(p);
      ink.g += qGreen(p);
      ink.b += qBlue(p);
      ++ink.pixels;
    }
  if (ink.pixels > 0) {
    ink.r /= ink.pixels;
    ink.g /= ink.pixels;
    ink.b /= ink.pixels;
  }
  return ink;
}

TEST(Toolbar, EveryButtonShowsItsPicture) {
  TempDir dir;
  ScopedEnv config{"XDG_CONFIG_HOME", dir.path()};
  ScopedEnv sound{"SUITE_SOUND", "none"};
  CcuevaneApp app;
  ASSERT_TRUE(app.initInstance());
  CMainFrame* frame = app.frame();
  ASSERT_NE(frame->toolBar(), nullptr);

  // What each picture shows: a blank page, an opening folder, a disk, a green triangle, two
  // purple bars, a black square, blue double chevrons.
  enum Hue { Any, Green, Purple, Black, Blue };
  const std::map<platform::CommandId, Hue> wanted = {
      {platform::cmd::FileNew, Any}, {platform::cmd::FileOpen, Any}, {platform::cmd::FileSave, Any},
      {kCmdPlay, Green},             {kCmdPause, Purple},            {kCmdStop, Black},
      {kCmdRewind, Blue},            {kCmdFastForward, Blue}};
  std::map<platform::CommandId, QImage> seen;
  for (QAction* action : frame->toolBar()->actions()) {
    if (action->isSeparator()) continue;
    const platform::CommandId id = action->data().toInt();
    SCOPED_TRACE(action->text().toStdString());
    ASSERT_TRUE(wanted.count(id)) << "a button the toolbar should not have";
    ASSERT_FALSE(action->icon().isNull()) << "the button has no picture";
    const QImage picture = action->icon().pixmap(QSize(16, 15)).toImage();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(16, 15));
    const Ink ink = inkOf(picture);
    EXPECT_GE(ink.pixels, 16) << "the picture draws something";
    switch (wanted.at(id)) {
      case Green: EXPECT_GT(ink.g, ink.r + 64); EXPECT_GT(ink.g, ink.b + 64); break;
      case Purple: EXPECT_GT(ink.r, ink.g + 64); EXPECT_GT(ink.b, ink.g + 64); break;
      case Black: EXPECT_LT(ink.r + ink.g + ink.b, 96); break;
      case Blue: EXPECT_GT(ink.b, ink.r + 64); EXPECT_GT(ink.b, ink.g + 64); break;
      case Any: break;
    }
    for (const auto& [other, image] : seen) EXPECT_NE(picture, image) << "the same picture as button " << other;
    seen[id] = picture;
  }
  EXPECT_EQ(seen.size(), wanted.size()) << "every button is on the toolbar";
  frame->close();
}

}  // namespace
}  // namespace cuevane
