/*
 * Draws the logo into a fresh black bitmap: three zigzag lines in jet colours first, then two
 * lines of text over them.
 */
#include "logo.h"

#include "picture.h"
#include "platform/bitmap.h"
#include "platform/dc.h"

namespace zelvane {

QImage MakeLogo() {
  QImage logo = platform::makeBitmap(kLogoWidth, kLogoHeight, platform::rgb(0, 0, 0));
  platform::DC dc(logo);
  // Three receding spectrum lines in the waterfall's own colours.
  const auto& jet = JetColours();
  const int entries[] = {20, 40, 56};
  for (int line = 0; line < 3; ++line) {
    const Rgb c = jet[entries[line]];
    dc.selectPen(platform::solidPen(2, platform::rgb(c.red, c.green, c.blue)));
    const int base = 120 + 40 * line, inset = 40 - 15 * line;
    dc.moveTo(20 + inset, base);
    for (int k = 1; k <= 8; ++k) {
      const int x = 20 + inset + k * (260 - 2 * inset) / 8;
      dc.lineTo(x, base - ((k * 37 + line * 11) % 5) * (6 + 4 * line));
    }
  }
  dc.setBkMode(platform::BkMode::Transparent);
  dc.setTextColor(platform::rgb(255, 255, 255));
  dc.selectFont(platform::pointFont("Arial", 20, 700));
  dc.textOut(20, 20, "Audio Waterfall");
  dc.setTextColor(platform::rgb(0, 175, 255));
  dc.selectFont(platform::pointFont("Arial", 10));
  dc.textOut(20, 250, "zelvane: live 16 kHz spectra");
  return logo;
}

}  // namespace zelvane
