/*
 * Draws one simulation frame and its history as a single picture, for a window or for a printed
 * page. DrawScreen and DrawPage each compute a layout, stop early if it is not drawable, and hand
 * a Canvas to the shared drawPicture. The screen version is composed in a bitmap and copied in one
 * go, with one history column per pixel; the page version goes straight to the target, with the
 * whole history scaled to the plot. The loudness is worked out while drawing, so the page's
 * settings line has to come after the picture.
 */
#include "picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "platform/bitmap.h"

namespace lamello {

namespace {

using platform::DC;
using platform::Point;
using platform::Rect;

constexpr platform::Color kPenA = platform::rgb(64, 128, 192);
constexpr platform::Color kPenB = platform::rgb(192, 128, 64);

// Built on first use and shared afterwards. Index 0 is black and 255 white, so history bytes serve
// directly as grey levels.
const std::array<platform::Color, 256>& greyPalette() {
  static const std::array<platform::Color, 256> palette = [] {
    std::array<platform::Color, 256> p{};
    for (int i = 0; i < 256; ++i) p[static_cast<std::size_t>(i)] = platform::rgb(i, i, i);
    return p;
  }();
  return palette;
}

// Drawing in picture coordinates, shifted by an origin on the target (on a page the picture is
// drawn straight onto the printer, offset by the margin).
class Canvas {
 public:
  // The canvas owns neither the DC nor the list, so both must outlive it. A null list turns off
  // the noting of text positions.
  Canvas(DC& dc, int ox, int oy, std::vector<Rect>* texts) : dc_(dc), ox_(ox), oy_(oy), texts_(texts) {}
  DC& dc() { return dc_; }
  void moveTo(int x, int y) { dc_.moveTo(x + ox_, y + oy_); }
  void lineTo(int x, int y) { dc_.lineTo(x + ox_, y + oy_); }
  // Takes its own copy because the points are shifted in place; callers that are done with theirs
  // move them in.
  void polyline(std::vector<Point> points) {
    for (Point& p : points) {
      p.x += ox_;
      p.y += oy_;
    }
    dc_.polyline(points);
  }
  void text(int x, int y, const QString& s) {
    const std::string t = s.toStdString();
    note(x + ox_, y + oy_, t);
    dc_.textOut(x + ox_, y + oy_, t);
  }
  // Measured with the font selected at the time of the call, so select the font before laying out
  // text.
  int width(const QString& s) const { return dc_.textExtent(s.toStdString()).cx; }
  int height(const QString& s) const { return dc_.textExtent(s.toStdString()).cy; }
  void image(int x, int y, const QImage& img) { dc_.drawImage(x + ox_, y + oy_, img); }
  void image(const Rect& r, const QImage& img) {
    dc_.drawImage(Rect{r.left + ox_, r.top + oy_, r.right + ox_, r.bottom + oy_}, img);
  }
  // Notes the rectangle by the same arithmetic that DrawFrequencyLabel uses to place the text; the
  // two must stay in step. A 40 x 15 label at (60, 100) on the target is noted from (20, 93).
  void label(int x, int y, double frequency) {
    const std::string t = FrequencyLabelText(frequency);
    const platform::Size size = dc_.textExtent(t);
    note(x + ox_ - size.cx, y + oy_ - size.cy / 2, t);
    DrawFrequencyLabel(dc_, x + ox_, y + oy_, frequency);
  }

 private:
  // Notes where a text goes on the target.
  void note(int x, int y, const std::string& t) {
    const platform::Size size = dc_.textExtent(t);
    if (texts_) texts_->push_back(Rect{x, y, x + size.cx, y + size.cy});
  }

  DC& dc_;
  int ox_, oy_;
  std::vector<Rect>* texts_;
};

// The cochleogram: on the screen the newest Q columns at one pixel each, P rows sampled from
// the 512 channels; on a page all 1024 columns from the oldest, stretched. Row 0 of the image is
// the bottom line of the picture (channel 0 at the bottom). The staging image is sized to the
// plot, so tall windows are drawn whole.
void drawCochleogram(Canvas& c, const Layout& l, const DisplayHistory& h, bool printing) {
  if (l.P <= 0 || l.Q <= 0) return;
  if (printing) {
    const int stride = kHistoryColumns;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(stride) * kChannels);
    for (int row = 0; row < kChannels; ++row) {
      const std::uint8_t* src = h.imageRow(row);
      std::uint8_t* dst = bytes.data() + static_cast<std::size_t>(row) * stride;
      // column() is the oldest entry of the ring, so starting there and wrapping puts time in
      // order from left to right.
      for (int j = 0; j < kHistoryColumns; ++j) dst[j] = src[(h.column() + j) % kHistoryColumns];
    }
    const QImage img = platform::indexedImageFromBytes(bytes.data(), kHistoryColumns, kChannels, stride,
                                                       greyPalette(), true);
    c.image(Rect{l.L, l.T, l.L + l.Q, l.T + l.P}, img);
    return;
  }
  // Rows are padded to a multiple of four bytes: Q = 401 gives a stride of 404, and the three
  // spare bytes keep the fill value 255.
  const int stride = (l.Q + 3) & ~3;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(stride) * static_cast<std::size_t>(l.P), 255);
  // C++ remainders keep the sign, hence the second addition. With column() at 100 and Q = 300,
  // -200 becomes 824, the column 300 steps back in the ring.
  const int start = ((h.column() - l.Q) % kHistoryColumns + kHistoryColumns) % kHistoryColumns;
  for (int r = 0; r < l.P; ++r) {
    // Picks the nearest lower channel: with P = 256 row r shows channel 2r, and with P = 1024 each
    // channel fills two rows.
    const std::uint8_t* src = h.imageRow(r * kChannels / l.P);
    std::uint8_t* dst = bytes.data() + static_cast<std::size_t>(r) * stride;
    for (int j = 0; j < l.Q; ++j) dst[j] = src[(start + j) % kHistoryColumns];
  }
  const QImage img = platform::indexedImageFromBytes(bytes.data(), l.Q, l.P, stride, greyPalette(), true);
  c.image(l.L, l.T, img);
}

void drawHairCellTraces(Canvas& c, const Layout& l, const DisplayHistory& h, bool printing) {
  if (l.P <= 0) return;
  // Spaces the traces about one and a half text lines apart. With h = 16 and P = 400 the step is
  // 30 channels, or about 23 pixels. The lower bound of 1 keeps the channel loop advancing on tall
  // plots.
  const int step = std::max(1, static_cast<int>(1.5 * l.h * 512 / l.P));
  const int columns = printing ? kHistoryColumns : l.Q;
  // This may be negative on the screen; the wrap inside the loop brings it back into the ring.
  const int first = printing ? h.column() : h.column() - l.Q;
  for (int k = 0; k < kChannels; k += step) {
    const int y0 = l.B - k * l.P / 512;
    std::vector<Point> points;
    points.reserve(static_cast<std::size_t>(columns));
    for (int j = 0; j < columns; ++j) {
      const int col = ((first + j) % kHistoryColumns + kHistoryColumns) % kHistoryColumns;
      const int x = printing ? l.L + j * l.Q / kHistoryColumns : l.L + j;
      // A value of 7500 lifts the point by 1.5 text lines, about the distance to the next trace.
      // Subtracting makes positive values go up, as y grows downwards.
      points.push_back({x, static_cast<int>(y0 - h.hairCell(k, col) * 1.5 * l.h / 7500.0)});
    }
    c.polyline(std::move(points));
  }
}

// The history, frame and centre-frequency pointers must be set, as must the oval image for the
// chosen target. There must be a centre frequency for each channel. The texts of the result stay
// empty here; the callers fill them from their canvas.
PictureResult drawPicture(Canvas& c, const Layout& l, const PictureData& d, bool printing) {
  PictureResult result;
  result.layout = l;
  DC& dc = c.dc();
  const int u = l.u;
  // On a page u is about a tenth of a millimetre, so the pens are roughly 0.2 and 0.4 mm wide; on
  // the screen they are 1 and 2 pixels.
  const platform::Pen penA = platform::solidPen(printing ? 2 * u : 1, kPenA);
  const platform::Pen penB = platform::solidPen(printing ? 4 * u : 2, kPenB);
  dc.selectPen(penA);
  const DisplayHistory& h = *d.history;
  const SimFrame& f = *d.shown;

  // Oval window picture.
  if (printing) {
    // A square of side T, centred in the strip left of the plot.
    c.image(Rect{(l.L - l.T) / 2, 0, (l.L - l.T) / 2 + l.T, l.T}, *d.ovalPrint);
  } else {
    c.image((l.L - 100) / 2, 0, *d.ovalScreen);
  }

  // Input trace.
  {
    const std::vector<float>& input = h.inputHistory();
    const int count = printing ? kHistoryColumns : l.Q;
    const int first = printing ? h.inputIndex() : h.inputIndex() - l.Q;
    std::vector<Point> points;
    for (int j = 0; j < count; ++j) {
      const int at = ((first + j) % kHistoryColumns + kHistoryColumns) % kHistoryColumns;
      const double v = input[static_cast<std::size_t>(at)];
      const int x = printing ? l.L + j * l.Q / kHistoryColumns : l.L + j;
      // Maps the 16-bit range onto the height T with zero in the middle: for T = 100, a value of 0
      // lands at y = 50 and 16384 at y = 25.
      points.push_back({x, static_cast<int>((32768.0 - v) * l.T / 65536.0)});
    }
    c.polyline(std::move(points));
  }

  // Oval-window membrane: a parabola bulging by a at its middle.
  dc.selectPen(penB);
  {
    // A positive peak gives a negative offset and so bulges upwards: 32768 with T = 100 makes a =
    // -50.
    const int a = static_cast<int>(-f.peak * l.T / 65536.0);
    const int x0 = l.R + 5 * u;
    c.moveTo(x0, l.T / 2);
    if (l.G2 > 0) {
      const double g2 = l.G2;
      for (int k = 0; k < l.G2; k += 2) {
        // Zero at k = 0 and k = G2, and exactly a at k = G2 / 2, where the two terms are -a and
        // 2a.
        const double bulge = -4.0 * a * k * k / (g2 * g2) + 4.0 * a * k / g2;
        c.lineTo(x0 + k, l.T / 2 + static_cast<int>(bulge));
      }
    }
  }
  const QString ovalText = QStringLiteral("oval window");
  c.text((l.R + l.R0 - c.width(ovalText)) / 2, 0, ovalText);

  // Cochlea outline.
  c.moveTo(l.R + l.G / 4, l.T);
  // The outline is closed by returning to its first point, with the top edge inset by G / 4 and
  // the bottom edge by 5u on both sides.
  c.lineTo(l.R0 - l.G / 4, l.T);
  c.lineTo(l.R0 - 5 * u, l.B);
  c.lineTo(l.R + 5 * u, l.B);
  c.lineTo(l.R + l.G / 4, l.T);

  // Basilar membrane: base (10 kHz) at the top, apex (100 Hz) at the bottom.
  dc.selectPen(penA);
  {
    std::vector<Point> points;
    points.reserve(kChannels);
    for (int k = 0; k < kChannels; ++k) {
      const double m = f.membrane[static_cast<std::size_t>(k)];
      // A membrane at rest lies midway between R and R0 if G spans that gap; positive values move
      // left. With G = 200, a value of 16384 gives R + 50.
      points.push_back({static_cast<int>(l.R + l.G * (32768.0 - m) / 65536.0), ChannelY(l, k)});
    }
    c.polyline(std::move(points));
  }
  c.text(l.R0, l.T, QStringLiteral("base"));
  c.text(l.R0, l.B - l.h, QStringLiteral("apex"));

  double extent;  // seconds of simulated time across the plot
  if (d.cochleogram) {
    drawCochleogram(c, l, h, printing);
  } else {
    drawHairCellTraces(c, l, h, printing);
  }
  // One column is one sample at 44100 per second, so the full 1024 columns of a page span about
  // 23.2 ms.
  extent = (printing ? kHistoryColumns : l.Q) / 44100.0;

  // Time axis with a tick per millisecond.
  c.moveTo(l.L, l.B);
  c.lineTo(l.R, l.B);
  // Ticks stop short of the extent: Q = 400 on the screen covers 9.07 ms and gets ticks 0 to 9,
  // the last at L + 396. An extent of zero skips the loop and with it the division.
  for (int ms = 0; ms * 0.001 < extent; ++ms) {
    const int x = static_cast<int>(ms * 0.001 * l.Q / extent + l.L);
    c.moveTo(x, l.B);
    c.lineTo(x, l.B + l.h / 3);
  }
  dc.setBkColor(0xffffff);
  c.text(l.L, l.B + u, QStringLiteral("0.0"));
  char extentText[32];
  std::snprintf(extentText, sizeof extentText, "%.1fms", extent * 1000.0);
  const QString extentLabel = QString::fromLatin1(extentText);
  c.text(l.R - c.width(extentLabel), l.B + u, extentLabel);

  const int captionY = l.B + l.h / 2;
  const QString excitation = QStringLiteral("excitation");
  const QString haircell = QStringLiteral("haircell activity");
  const QString membrane = QStringLiteral("basilar membrane");
  c.text((l.L - c.width(excitation)) / 2, captionY, excitation);
  c.text((l.L + l.R - c.width(haircell)) / 2, captionY, haircell);
  c.text((l.R + l.W - c.width(membrane)) / 2, captionY, membrane);

  // Excitation pattern and loudness.
  {
    // One pass over the excitation yields both the curve and the loudness, so the number reported
    // belongs to the frame drawn.
    const ExcitationTrace trace = TraceExcitation(f.excitation, l);
    std::vector<Point> points;
    points.reserve(kChannels);
    for (int k = 0; k < kChannels; ++k) points.push_back({trace.x[static_cast<std::size_t>(k)], ChannelY(l, k)});
    c.polyline(std::move(points));
    result.loudness = trace.loudness;
  }

  // Frequency labels.
  const std::vector<double>& cf = *d.centreFrequency;
  // The last channel has its label at the top of the plot and channel 0 at the bottom, matching
  // the plots' orientation.
  c.label(6 * l.cw, l.T, cf.back());
  c.label(6 * l.cw, l.B, cf.front());
  // Allows one label per two text lines. P = 400 and h = 16 give n = 12; label 1 is then channel
  // 42, 32 pixels above the bottom. The loop runs from 1 to n - 1 because both ends are already
  // labelled, so n below 2 adds none.
  const int n = l.h > 0 ? l.P / (2 * l.h) : 0;
  for (int k = 1; k < n; ++k) {
    const int i = k * kChannels / n;
    c.label(6 * l.cw, l.B - i * l.P / kChannels, cf[static_cast<std::size_t>(i)]);
  }
  result.drawn = true;
  return result;
}

}  // namespace

std::string FrequencyLabelText(double frequency) {
  char text[32];
  // The fraction is cut, not rounded: 1234.9 becomes "1234-". The dash ends at the anchor point
  // and works as a tick mark.
  std::snprintf(text, sizeof text, "%d-", static_cast<int>(frequency));
  return text;
}

// x is the right edge of the text and y its vertical middle, so labels of different lengths line
// up on their dashes.
void DrawFrequencyLabel(DC& dc, int x, int y, double frequency) {
  const std::string text = FrequencyLabelText(frequency);
  const platform::Size size = dc.textExtent(text);
  dc.textOut(x - size.cx, y - size.cy / 2, text);
}

QString SettingsLine(const PageTexts& t) {
  char line[512];
  // The UTF-8 temporary lives until the call ends, which keeps its pointer valid. Lines over 511
  // bytes are cut.
  std::snprintf(line, sizeof line, "Signal=%s Loudness=%d Amplitude=%.1fdB Frequency=%.1fHz",
                t.signalName.toUtf8().constData(), t.loudness, t.amplitudeDb, t.frequency);
  return QString::fromUtf8(line);
}

PictureResult DrawScreen(DC& dc, const Rect& client, const PictureData& data) {
  // The layout reads the metrics of the target's own font, as a fresh context has it.
  const platform::TextMetrics tm = dc.textMetrics();
  // The right and bottom edges are passed as width and height, so the client rectangle must start
  // at (0, 0).
  const Layout l = ComputeLayout({.width = client.right, .height = client.bottom, .charHeight = tm.height,
                                  .charWidth = tm.averageCharWidth, .printing = false, .unit = 1});
  if (!l.drawable) {
    PictureResult none;
    none.layout = l;
    return none;
  }
  // Composing off screen means the window changes in one copy, so a paint without erasing shows no
  // half-drawn picture. The bitmap leaves out the margin m, which the copy adds.
  QImage bitmap = platform::makeBitmap(l.W, l.H, 0xffffff);
  PictureResult result;
  {
    DC off(bitmap);
    off.selectFont(platform::pointFont("Courier New", 9));
    std::vector<Rect> texts;
    Canvas canvas(off, 0, 0, &texts);
    result = drawPicture(canvas, l, data, false);
    // Where the copy puts them on the target.
    for (Rect& r : texts) r = Rect{r.left + l.m, r.top + l.m, r.right + l.m, r.bottom + l.m};
    // Must follow drawPicture, whose return value replaces the whole result.
    result.texts = std::move(texts);
  }
  dc.drawImage(l.m, l.m, bitmap);
  return result;
}

PictureResult DrawPage(DC& dc, const Rect& page, double unitsPerMm, const PictureData& data, const PageTexts& texts) {
  Rect target = page;
  // Limits the picture to a 4:3 shape at the top of the page: 2000 x 2800 units are cut to a
  // height of 1500. Wider pages keep their full height.
  if (target.height() * 4 > target.width() * 3) target.bottom = target.top + target.width() * 3 / 4;
  const int width = target.right;
  // A tenth of a millimetre in device units, at least 1 so that pens and gaps do not vanish at low
  // resolutions: 23.6 units per mm give 2.
  const int u = std::max(1, static_cast<int>(std::lround(unitsPerMm * 0.1)));
  // On paper the metrics come from the print font: the screen's pinned system font has a size in
  // device units that would be a speck on a printer.
  dc.selectFont(platform::pointFont("Courier New", 8));
  const platform::TextMetrics tm = dc.textMetrics();
  const Layout l = ComputeLayout({.width = width, .height = target.bottom, .charHeight = tm.height,
                                  .charWidth = tm.averageCharWidth, .printing = true, .unit = u});
  PictureResult result;
  result.layout = l;
  if (!l.drawable) return result;
  {
    // The clip must end with this block, because the title, the settings line and the frame below
    // lie outside the picture area.
    platform::SavedState saved(dc);
    dc.setClipRect(Rect{l.m, l.m, l.m + l.W, l.m + l.H});
    dc.fillRect(Rect{l.m, l.m, l.m + l.W, l.m + l.H}, 0xffffff);
    std::vector<Rect> texts;
    // The origin already includes the margin, so the noted rectangles are target coordinates and
    // need no shift as in DrawScreen.
    Canvas canvas(dc, l.m, l.m, &texts);
    result = drawPicture(canvas, l, data, true);
    result.texts = std::move(texts);
  }
  dc.selectPen(platform::solidPen(u, 0));
  const int m = l.m;
  const platform::Size titleSize = dc.textExtent(texts.title.toStdString());
  // Uses the font height when the title measures lower, for instance when it is empty, so that the
  // version text beside it still clears the rule.
  const int topLine = m - 3 * u - std::max(titleSize.cy, tm.height);
  dc.textOut(m, topLine, texts.title.toStdString());
  const std::string version = "Lamello Vs 2.2";
  dc.textOut(width - dc.textExtent(version).cx - m, topLine, version);
  dc.moveTo(m, m);
  dc.lineTo(width - m, m);
  dc.moveTo(m, target.bottom - m);
  dc.lineTo(width - m, target.bottom - m);
  // Takes the loudness from the picture just drawn; the value the caller put in texts is not used.
  const std::string settings = SettingsLine(PageTexts{texts.title, texts.signalName, result.loudness,
                                                      texts.amplitudeDb, texts.frequency})
                                   .toStdString();
  dc.textOut(width - dc.textExtent(settings).cx - m, target.bottom - m + 3 * u, settings);
  // Without the null brush the frame's rectangle would be filled and cover the finished page.
  dc.selectBrush(platform::kNullBrush);
  dc.rectangle(Rect{target.left + u, target.top + u, target.right - u, target.bottom - u});
  return result;
}

}  // namespace lamello
