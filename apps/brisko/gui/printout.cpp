/*
 * Draws one complete printed page on a device context. drawPrintout derives every box from the
 * page rectangle, stores the result in a Layout, and the helpers read their coordinates from it.
 * The helpers draw with whatever pen and font are selected at the time, so the selections in
 * drawPrintout must stay directly ahead of the calls that depend on them. In each box the frame
 * comes first, then the grid, then the trace on top. Both traces reuse one point buffer, which
 * each resizes for itself.
 */
#include "printout.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "signalmath/log10floor.h"
#include "spectrum.h"
#include "wavemeasure.h"

namespace brisko {

using platform::DC;
using platform::Point;

namespace {

// All values are device units. The text measures th and cw become valid only after the font is
// selected, whereas the boxes depend on the page alone.
struct Layout {
  int L, T, R, B;  // frame inside the page margins
  int wl, wt, wh;  // waveform box: left, top, height (right is R)
  int st, sb;      // spectrum box: top, bottom (left wl, right R)
  int th, cw;      // text height and average character width
};

std::string number(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  return text;
}

void vertical(DC& dc, int x, int top, int bottom) {
  dc.moveTo(x, top);
  dc.lineTo(x, bottom);
}

void horizontal(DC& dc, int y, int left, int right) {
  dc.moveTo(left, y);
  dc.lineTo(right, y);
}

// The box spans n samples, or n / SampleRate seconds, and 5 ms is 1/200 s, which gives the step. A
// box 4000 units wide with n = 512 at 8000 Hz gets 4000 * 8000 / 102400 = 312 units per line. The
// 64-bit product avoids overflow at high printer resolutions.
void drawTimeGrid(DC& dc, const Layout& g, const Settings& s) {
  const long long n = s.FFTSize / 2;
  const long long step = (static_cast<long long>(g.R - g.wl) * s.SampleRate) / (n * 200);
  // A step of 0 would keep x at the left edge and the loop would never end.
  if (step < 1) return;
  int ms = 0;
  for (long long x = g.wl; x <= g.R; x += step, ms += 5) {
    const int xi = static_cast<int>(x);
    if (xi != g.wl) vertical(dc, xi, g.wt, g.wt + g.wh);
    // Labels stop four characters before the right edge, which leaves room for the "ms" that
    // drawPrintout writes there.
    if (xi < g.R - 4 * g.cw) dc.textOut(xi + g.cw / 4, g.wt - 5 * g.th / 4, number(ms));
  }
}

// The full 16-bit span of 65535 maps to the box height, so a box 1000 units high has a line every
// 152 units for 10000 sample units. Lines run outwards from the zero level, which keeps one
// exactly on it.
void drawAmplitudeLines(DC& dc, const Layout& g, const Settings& s, const platform::Pen& boxPen) {
  const int step = static_cast<int>((static_cast<long long>(g.wh) * 10000) / 65535);
  const int m = (2 * g.wt + g.wh) / 2;
  if (s.Channels != ChannelBoth) {
    if (step < 1) return;
    for (int y = m; y > g.wt; y -= step) horizontal(dc, y, g.wl, g.R);
    for (int y = m + step; y < g.wt + g.wh; y += step) horizontal(dc, y, g.wl, g.R);
    return;
  }
  // With two channels each has half the height, so the same 10000 units take half the step. The
  // loops stop short of the middle, which is left to the separator.
  const int step2 = step / 2;
  if (step2 >= 1) {
    const int q1 = g.wt + g.wh / 4, q3 = g.wt + 3 * g.wh / 4;
    for (int y = q1; y > g.wt; y -= step2) horizontal(dc, y, g.wl, g.R);
    for (int y = q1 + step2; y < m; y += step2) horizontal(dc, y, g.wl, g.R);
    for (int y = q3; y > m; y -= step2) horizontal(dc, y, g.wl, g.R);
    for (int y = q3 + step2; y < g.wt + g.wh; y += step2) horizontal(dc, y, g.wl, g.R);
  }
  platform::SavedState saved(dc);
  dc.selectPen(boxPen);
  horizontal(dc, g.wt + g.wh / 2, g.wl, g.R);
}

// The trigger comes from the first n samples and so lies below n; reading n samples from there
// stays within the 2n of the buffer. Subtracting from the centre puts positive samples above it:
// with amplitude 498, a sample of 16384 lands 249 units up. The 2 units taken off the amplitude
// hold full-scale peaks back from the box edge.
void drawWaveTrace(DC& dc, const Layout& g, const PrintoutData& d, std::vector<Point>& points) {
  const Settings& s = d.settings;
  const int n = s.FFTSize / 2;
  const int trigger = measureWave(d.left, n).trigger;  // always aligned on the left channel
  points.resize(n);
  auto trace = [&](const std::int16_t* samples, int centre, int amplitude) {
    for (int j = 0; j < n; ++j)
      points[j] = Point{g.wl + static_cast<int>((static_cast<long long>(j) * (g.R - g.wl)) / n),
                        centre - static_cast<int>((static_cast<long long>(samples[trigger + j]) * amplitude) / 32767)};
    dc.polyline(points);
  };
  if (s.Channels == ChannelBoth) {
    trace(d.left, g.wt + g.wh / 4, g.wh / 4 - 2);
    trace(d.right, g.wt + 3 * g.wh / 4, g.wh / 4 - 2);
  } else {
    trace(s.Channels == ChannelRight ? d.right : d.left, g.wt + g.wh / 2, g.wh / 2 - 2);
  }
}

// The box covers 0 to SampleRate / 2, so 1000 Hz take width * 2000 / SampleRate units. If the
// widest label would not fit in that, lines are spaced 2000 Hz apart instead.
void drawFrequencyGrid(DC& dc, const Layout& g, const Settings& s) {
  long long fstep = (static_cast<long long>(g.R - g.wl) * 2000) / s.SampleRate;
  int perLine = 1000;
  if (fstep < dc.textExtent(number(s.SampleRate / 2)).cx) {
    perLine = 2000;
    fstep *= 2;
  }
  if (fstep >= 1) {
    long long labelEnd = g.wl - 1;
    int hz = 0;
    for (long long x = g.wl; x < g.R; x += fstep, hz += perLine) {
      const int xi = static_cast<int>(x);
      if (xi != g.wl) vertical(dc, xi, g.st + 2, g.sb);
      const std::string label = number(hz);
      const int at = xi + g.cw / 4;
      // Doubling happens once at most, so labels can still collide; one that would start before
      // the previous label's estimated end is dropped while its line stays. The five-character
      // limit keeps the corner free for "Hz".
      if (x > labelEnd && at + 5 * g.cw < g.R) {
        dc.textOut(at, g.sb + g.th / 4, label);
        labelEnd = at + static_cast<long long>(label.size()) * g.cw;
      }
    }
  }
  dc.textOut(g.R - 2 * g.cw, g.sb + g.th / 4, "Hz");
}

// Levels count down from 0 dB at the top, since drawSpectrum plots relative to the strongest bin.
// With 1000 usable units and a DBRange of 50, lines are 200 units apart. Labels are right-aligned
// against the box by their measured width.
void drawLevelGrid(DC& dc, const Layout& g, const Settings& s) {
  const int lstep = static_cast<int>((static_cast<long long>(g.sb - g.st - 2) * 10) / s.DBRange);
  if (lstep >= 1) {
    int db = 0;
    for (int y = g.st; y + g.th < g.sb; y += lstep, db -= 10) {
      if (y != g.st) horizontal(dc, y, g.wl, g.R);
      const std::string label = number(db);
      dc.textOut(g.wl - g.cw / 4 - dc.textExtent(label).cx, y, label);
    }
  }
  dc.textOut(g.wl - 9 * g.cw / 4, g.sb - g.th, "dB");
}

// The strongest bin sits at the top of the box and a bin DBRange below it at the bottom. With 1000
// usable units and a range of 50, a bin 20 dB down is plotted 400 units lower.
void drawSpectrum(DC& dc, const Layout& g, const PrintoutData& d, std::vector<Point>& points) {
  const Settings& s = d.settings;
  const int n = s.FFTSize;
  const int half = n / 2;
  std::vector<float> x(n);
  preparedSpectrum(d.left, n, s.PreEmp != 0, x.data());
  std::vector<double> level(half);
  double top = -1000;
  for (int k = 0; k < half; ++k) {
    level[k] = 10 * signalmath::Log10Floor(binPower(x.data(), k));
    top = std::max(top, level[k]);
  }
  points.resize(half);
  for (int k = 0; k < half; ++k) {
    const double y = (g.sb - g.st - 2) * (top - level[k]) / s.DBRange;
    points[k] = Point{g.wl + static_cast<int>((static_cast<long long>(k) * (g.R - g.wl)) / half),
                      static_cast<int>(std::clamp(y, -1e7, 1e7)) + g.st + 2};
  }
  platform::SavedState saved(dc);
  // Bins weaker than DBRange below the peak fall under the box; without the clip they would run
  // through the frequency labels.
  dc.intersectClipRect(platform::Rect{g.wl, g.st, g.R, g.sb});
  dc.polyline(points);
}

}  // namespace

// Fixed English names keep the text independent of the locale, and the padded day keeps its length
// constant.
std::string printedDateText(std::time_t when) {
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm t{};
  localtime_r(&when, &t);
  char text[64];
  std::snprintf(text, sizeof text, "%s %s %2d %02d:%02d:%02d %d", kDays[t.tm_wday % 7], kMonths[t.tm_mon % 12],
                t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, 1900 + t.tm_year);
  return text;
}

void drawPrintout(DC& dc, const platform::PageInfo& page, const PrintoutData& d) {
  const Settings& s = d.settings;
  // Himetric units are hundredths of a millimetre, so the margin is 20 mm on any printer.
  const platform::Size margin = dc.himetricToDevice(platform::Size{2000, 2000});
  const int dx = margin.cx, dy = margin.cy;
  const platform::Rect& r = page.pageRect;
  Layout g{};
  g.L = r.left + dx;
  g.T = r.top + dy;
  g.R = r.right - dx;
  g.B = r.bottom - dy;
  // Half a margin is kept free on the left for the dB labels and above the waveform for the time
  // labels. With 6000 units between T and B and dy = 500, the waveform runs from T + 250 to T +
  // 1450 and the spectrum from T + 1700 to T + 4700, leaving 1300 for the frequency labels and the
  // footer.
  g.wl = g.L + dx / 2;
  g.wt = g.T + dy / 2;
  g.wh = (g.B - g.T) / 5;
  g.st = g.T + g.wh + dy;
  g.sb = g.st + (g.B - g.T) / 2;

  platform::SavedState saved(dc);
  const int fontHeight = std::max(dc.himetricToDevice(platform::Size{0, 300}).cy, 14);
  platform::Font font = platform::heightFont("Courier New", fontHeight);
  font.fixedPitch = true;
  dc.selectFont(font);
  dc.setBkMode(platform::BkMode::Opaque);
  dc.setBkColor(platform::rgb(255, 255, 255));
  dc.setTextColor(platform::rgb(0, 64, 0));
  // Metrics describe the selected font, so this must follow selectFont.
  const platform::TextMetrics tm = dc.textMetrics();
  g.th = tm.height;
  g.cw = std::max(tm.averageCharWidth, 1);

  // Pen widths scale from a tenth of a millimetre, with at least one device unit.
  const int e = std::max(dc.himetricToDevice(platform::Size{10, 10}).cx, 1);
  const platform::Pen trace = platform::solidPen(2 * e, platform::rgb(0, 0, 64));
  const platform::Pen grid{platform::PenStyle::Dot, e, platform::rgb(128, 128, 128), false};
  const platform::Pen box = platform::solidPen(4 * e, platform::rgb(255, 64, 64));
  dc.selectBrush(platform::kNullBrush);
  std::vector<Point> points;

  dc.selectPen(box);
  dc.rectangle(platform::Rect{g.wl, g.wt, g.R, g.wt + g.wh});

  if (!d.title.empty()) dc.textOut(g.L, g.T - 3 * g.th / 2, d.title);
  dc.textOut(g.L, g.B - g.th, "ORV/Brisko V2.6");
  const std::string printed = "Printed: " + printedDateText(d.printedAt);
  dc.textOut(g.R - dc.textExtent(printed).cx, g.B - g.th, printed);
  dc.textOut(g.R - 2 * g.cw, g.wt - 5 * g.th / 4, "ms");

  dc.selectPen(grid);
  drawTimeGrid(dc, g, s);
  drawAmplitudeLines(dc, g, s, box);
  dc.selectPen(trace);
  drawWaveTrace(dc, g, d, points);

  dc.selectPen(box);
  dc.rectangle(platform::Rect{g.wl, g.st, g.R, g.sb});
  dc.selectPen(grid);
  drawFrequencyGrid(dc, g, s);
  drawLevelGrid(dc, g, s);
  dc.selectPen(trace);
  drawSpectrum(dc, g, d, points);
}

}  // namespace brisko
