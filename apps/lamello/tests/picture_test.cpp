// The texts of lamello's picture (time labels, captions, frequency labels, "oval window", "base"
// and "apex") stand clear of each other at every size the window takes, and the view is never
// narrower than the width at which they do.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "appfixture.h"
#include "ovalwindow.h"
#include "picture.h"
#include "platform/bitmap.h"

namespace lamello::test {
namespace {

// The picture of a fresh view (a quiet history) drawn into a client area of the size; the
// extents of its texts.
std::vector<platform::Rect> screenTexts(int width, int height, bool cochleogram) {
  static const DisplayHistory history;
  static const SimFrame frame;
  static const std::vector<double> centres = [] {
    std::vector<double> cf(kChannels);
    for (int k = 0; k < kChannels; ++k) cf[static_cast<std::size_t>(k)] = 100 * std::pow(100.0, k / 511.0);
    return cf;
  }();
  static const QImage oval = OvalWindowPicture(100);
  PictureData data;
  data.history = &history;
  data.shown = &frame;
  data.centreFrequency = &centres;
  data.cochleogram = cochleogram;
  data.ovalScreen = &oval;
  data.ovalPrint = &oval;
  QImage surface = platform::makeBitmap(width, height);
  platform::DC dc(surface);
  const PictureResult result = DrawScreen(dc, platform::Rect{0, 0, width, height}, data);
  EXPECT_TRUE(result.drawn) << width << " x " << height;
  return result.texts;
}

// The first two texts that meet, described; empty when all stand apart.
std::string meeting(const std::vector<platform::Rect>& texts) {
  for (std::size_t i = 0; i < texts.size(); ++i)
    for (std::size_t j = i + 1; j < texts.size(); ++j) {
      const platform::Rect &a = texts[i], &b = texts[j];
      if (a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom)
        return "text " + std::to_string(i) + " (" + std::to_string(a.left) + "," + std::to_string(a.top) + ".." +
               std::to_string(a.right) + "," + std::to_string(a.bottom) + ") meets text " + std::to_string(j) + " (" +
               std::to_string(b.left) + "," + std::to_string(b.top) + ".." + std::to_string(b.right) + "," +
               std::to_string(b.bottom) + ")";
    }
  return {};
}

TEST(Picture, TextsStandApartAtEveryWidthTheViewTakes) {
  // Client widths from the least the view takes (each of the first fifty, where the texts
  // stand closest) to past the widest plot (1024 columns), at the least height the picture is
  // drawn at and a usual one. (The texts' places do not depend on the display chosen.)
  int failures = 0;
  for (int height : {220, 720})
    for (int width = kLeastViewWidth; width <= 1400 && failures < 5; width += width < kLeastViewWidth + 50 ? 1 : 13) {
      const auto texts = screenTexts(width, height, true);
      ASSERT_GE(texts.size(), 10u);  // eight texts and the highest and lowest frequency labels at least
      const std::string met = meeting(texts);
      if (!met.empty() && ++failures <= 5) ADD_FAILURE() << width << " x " << height << ": " << met;
    }
}

class PictureView : public LamelloRun {};

TEST_F(PictureView, TheViewIsNeverNarrowerThanItsTextsNeed) {
  // Asked for a window of 400 or 480 pixels (where the captions once met the time labels and
  // each other), the frame keeps the view at its least width; a wider one is left as asked.
  ASSERT_TRUE(start());
  for (int asked : {300, 400, 480, kLeastViewWidth + 100}) {
    frame()->resize(asked, 600);
    pump();
    EXPECT_GE(view()->width(), kLeastViewWidth) << asked;
    EXPECT_TRUE(meeting(view()->lastPicture().texts).empty()) << asked;
  }
  EXPECT_LE(frame()->width(), kLeastViewWidth + 100);
}

}  // namespace
}  // namespace lamello::test
