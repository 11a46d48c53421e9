#include "ovalwindow.h"

#include "platform/bitmap.h"
#include "platform/dc.h"

#include <algorithm>

namespace lamello {

QImage OvalWindowPicture(int size) {
  QImage image = platform::makeBitmap(size, size, 0xffffff);
  platform::DC dc(image);
  const int s = size;
  const int w = std::max(1, s / 50);
  // The stirrup: a head, two arches and the footplate resting on the oval window.
  dc.selectPen(platform::solidPen(w, platform::rgb(120, 90, 60)));
  dc.selectBrush(platform::solidBrush(platform::rgb(230, 210, 180)));
  dc.ellipse({s * 10 / 100, s * 10 / 100, s * 28 / 100, s * 28 / 100});
  dc.moveTo(s * 22 / 100, s * 24 / 100);
  dc.lineTo(s * 62 / 100, s * 40 / 100);
  dc.moveTo(s * 24 / 100, s * 20 / 100);
  dc.lineTo(s * 70 / 100, s * 30 / 100);
  dc.rectangle({s * 60 / 100, s * 26 / 100, s * 72 / 100, s * 46 / 100});
  // The oval window in the bone of the cochlea.
  dc.selectPen(platform::solidPen(w, platform::rgb(192, 128, 64)));
  dc.selectBrush(platform::solidBrush(platform::rgb(250, 235, 215)));
  dc.ellipse({s * 68 / 100, s * 18 / 100, s * 84 / 100, s * 54 / 100});
  dc.selectPen(platform::solidPen(w, platform::rgb(64, 128, 192)));
  dc.moveTo(s * 76 / 100, s * 60 / 100);
  dc.lineTo(s * 76 / 100, s * 92 / 100);
  dc.lineTo(s * 95 / 100, s * 92 / 100);
  return image;
}

}  // namespace lamello
