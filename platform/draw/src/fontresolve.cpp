#include "fontresolve.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>

namespace platform::detail {

Font systemFont() { return heightFont("System", 16, 700); }

Font stockFont(StockObject object) {
  switch (object) {
    case StockObject::SystemFixedFont:
    case StockObject::AnsiFixedFont: {
      Font f = heightFont("Courier New", 16);
      f.fixedPitch = true;
      return f;
    }
    case StockObject::AnsiVarFont:
    case StockObject::DefaultGuiFont: return heightFont("MS Sans Serif", -11);
    default: return systemFont();
  }
}

QFont resolveFont(const Font& font, int dpiY) {
  QFont q(QString::fromStdString(mappedFace(font.face, font.fixedPitch)));
  if (font.fixedPitch) q.setStyleHint(QFont::TypeWriter);
  q.setWeight(static_cast<QFont::Weight>(std::clamp(font.weight == 0 ? 400 : font.weight, 100, 900)));
  q.setItalic(font.italic);
  q.setUnderline(font.underline);
  q.setKerning(false);
  // Whole-pixel advances, so that a string is as wide as its characters' widths add up to.
  q.setHintingPreference(QFont::PreferFullHinting);

  int height = font.height;
  if (font.pointSize10 != 0) {
    height = -static_cast<int>(std::lround(std::abs(font.pointSize10) * dpiY / 720.0));
  }
  if (height == 0) height = -static_cast<int>(std::lround(12.0 * dpiY / 72.0));

  int em = -height;
  if (height > 0) {
    // A cell height: find the em size whose ascent + descent makes that height.
    QFont probe(q);
    probe.setPixelSize(1000);
    const QFontMetricsF m(probe);
    const double cellPerEm = (m.ascent() + m.descent()) / 1000.0;
    em = static_cast<int>(std::lround(height / (cellPerEm > 0 ? cellPerEm : 1.0)));
  }
  q.setPixelSize(std::max(1, em));
  return q;
}

}  // namespace platform::detail
