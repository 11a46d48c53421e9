// The device context: GDI-like drawing state over a QPainter.
#include "platform/dc.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPolygon>

#include "fontresolve.h"
#include "pixelblit.h"
#include "pixellines.h"
#include "platform/surface.h"
#include "rasterops.h"

namespace platform {

using detail::compositionOf;
using detail::toQColor;

namespace {

QRect toQRect(const Rect& r) { return QRect(r.left, r.top, r.width(), r.height()); }

// Corners in order, and held within +-2^24 so that widths and heights cannot overflow.
Rect normalised(const Rect& r) {
  // With both edges inside this range a width is at most 2^25, well within an int.
  auto held = [](int v) { return std::clamp(v, -(1 << 24), 1 << 24); };
  return Rect{held(std::min(r.left, r.right)), held(std::min(r.top, r.bottom)),
              held(std::max(r.left, r.right)), held(std::max(r.top, r.bottom))};
}

int roundedMulDiv(int value, int num, int den) {
  const long long p = static_cast<long long>(value) * num;
  const long long half = den / 2;
  return static_cast<int>(p >= 0 ? (p + half) / den : -((-p + half) / den));
}

// Text from the programs: UTF-8, or Latin-1 when the bytes are not valid UTF-8 (texts read from
// older files).
QString toQString(std::string_view text) {
  const auto size = static_cast<qsizetype>(text.size());
  QString s = QString::fromUtf8(text.data(), size);
  // Qt puts the replacement character where bytes are not valid UTF-8. A text that itself contains
  // that character, as the bytes EF BF BD, must not be mistaken for Latin-1, hence the second
  // test.
  if (s.contains(QChar::ReplacementCharacter) && text.find("\xef\xbf\xbd") == std::string_view::npos) {
    return QString::fromLatin1(text.data(), size);
  }
  return s;
}

// Geometric pens scale their dashes with the width (pattern in widths, as Qt counts them).
QList<qreal> geometricDashes(PenStyle style) {
  // Dash with a pen 4 units wide draws 12 units and skips 4.
  switch (style) {
    case PenStyle::Dash: return {3, 1};
    case PenStyle::Dot: return {1, 1};
    case PenStyle::DashDot: return {3, 1, 1, 1};
    case PenStyle::DashDotDot: return {3, 1, 1, 1, 1, 1};
    default: return {};
  }
}

}  // namespace

// Everything that save() copies and restore() brings back, including the current position and the
// clip. The initial values are those of a new DC.
struct DC::State {
  Pen pen{PenStyle::Solid, 0, 0, false};
  Brush brush{BrushStyle::Solid, 0xffffff};
  Font font = detail::systemFont();
  Color textColor = 0;
  Color bkColor = 0xffffff;
  BkMode bkMode = BkMode::Opaque;
  unsigned align = TextAlign::Left | TextAlign::Top;
  Rop2 rop = Rop2::Copy;
  Point cp;
  bool clipped = false;
  Rect clip;
};

// The working half of a DC: the device and its painter, the current state and the saved ones.
// State setters mostly change only st; the painter gets pen, brush, font and mode at each drawing
// call, while the clip is pushed to it at once by applyClip().
struct DC::Impl {
  QPainter ownPainter;
  // Points to ownPainter or to the painter the caller passed in, so drawing code need not care
  // which it is.
  QPainter* p = nullptr;
  bool externalPainter = false;
  QPaintDevice* device = nullptr;
  // Set only when the device is a QImage. It enables direct pixel access and raster operations; on
  // other devices most operations fall back to plain painting.
  QImage* image = nullptr;
  bool printer = false;
  int dpiX = 96;
  int dpiY = 96;
  State st;
  std::vector<State> saved;
  DrawObserver* observer = nullptr;
  // The resolved form of st.font, made on first use. Code that replaces st.font must reset it, or
  // text keeps being measured and drawn with the old font.
  mutable std::optional<QFont> qfont;

  void attach(QPaintDevice& dev, bool isPrinter) {
    device = &dev;
    printer = isPrinter;
    if (dev.devType() == QInternal::Image) image = static_cast<QImage*>(&dev);
    // The resolutions serve as divisors later, so zero is not let through.
    dpiX = std::max(1, dev.logicalDpiX());
    dpiY = std::max(1, dev.logicalDpiY());
  }

  bool active() const { return p != nullptr && p->isActive(); }
  Rect deviceRect() const { return Rect{0, 0, device->width(), device->height()}; }
  Rect effectiveClip() const {
    // Cutting the clip to the device keeps direct pixel writes, which bypass the painter's
    // clipping, inside the image.
    return st.clipped ? st.clip.intersected(deviceRect()) : deviceRect();
  }
  void applyClip() {
    if (!active()) return;
    if (st.clipped) {
      p->setClipRect(toQRect(st.clip));
    } else {
      p->setClipping(false);
    }
  }

  const QFont& font() const {
    if (!qfont) qfont = detail::resolveFont(st.font, dpiY);
    return *qfont;
  }
  QFontMetrics metrics() const { return QFontMetrics(font(), device); }

  // The colour a pen or brush of colour c really draws with under the raster operation.
  std::optional<QColor> ropColor(Color c) const {
    // No value means that nothing is to be drawn. Without an image the operation is ignored and
    // the plain colour is used, even for Nop.
    if (!image) return toQColor(c);
    switch (st.rop) {
      case Rop2::Nop: return std::nullopt;
      case Rop2::Black: return QColor(Qt::black);
      case Rop2::White: return QColor(Qt::white);
      default: return toQColor(c);
    }
  }
  void useRop() {
    // Black and White are already resolved into the colour by ropColor(), so they need only
    // ordinary painting.
    const bool rasterOp = image != nullptr && st.rop != Rop2::Black && st.rop != Rop2::White;
    p->setCompositionMode(rasterOp ? compositionOf(st.rop) : QPainter::CompositionMode_SourceOver);
  }

  // Width 0 counts as one device unit.
  int penWidth() const { return std::max(1, st.pen.width); }
  // Such lines are written straight into the image by PixelLineWriter instead of being stroked by
  // the painter.
  bool pixelPen() const { return image != nullptr && penWidth() == 1; }

  QPen qpen(const QColor& color) const {
    if (st.pen.style == PenStyle::Null) return QPen(Qt::NoPen);
    const int w = penWidth();
    QPen q(color);
    q.setWidth(w);
    // Round ends and joins as wide pens have; at 2 pixels a square end covers the same pixels
    // and strokes several times faster.
    Qt::PenCapStyle cap = Qt::FlatCap;
    // Dashed pens keep flat caps, since a cap would lengthen each dash and shrink the gaps.
    if (st.pen.style == PenStyle::Solid && w > 1) cap = w == 2 ? Qt::SquareCap : Qt::RoundCap;
    q.setCapStyle(cap);
    q.setJoinStyle(w > 2 ? Qt::RoundJoin : Qt::MiterJoin);
    if (st.pen.style != PenStyle::Solid) {
      QList<qreal> pattern;
      if (st.pen.geometric) {
        pattern = geometricDashes(st.pen.style);
      } else {
        // Qt multiplies dash lengths by the pen width, so dividing by it first keeps the runs in
        // device units: a run of 6 at width 2 is passed as 3 and drawn as 6.
        for (int run : detail::cosmeticDashes(st.pen.style)) pattern.append(qreal(run) / w);
      }
      q.setDashPattern(pattern);
    }
    return q;
  }

  // Dash gaps take the background colour when the background mode is opaque.
  void useBackgroundForGaps() {
    p->setBackgroundMode(st.bkMode == BkMode::Opaque ? Qt::OpaqueMode : Qt::TransparentMode);
    p->setBackground(toQColor(st.bkColor));
  }

  // Lines through the points; closed joins the last point to the first. The pixel of the last
  // point is not drawn by 1-pixel pens (on a closed figure every pixel is drawn once).
  void stroke(const std::vector<Point>& pts, bool closed) {
    // A null pen or an inactive painter returns before the observer is told, so such lines are not
    // recorded. Lines under Nop are recorded although they draw nothing.
    if (!active() || pts.size() < 2 || st.pen.style == PenStyle::Null) return;
    if (observer) {
      for (std::size_t i = 1; i < pts.size(); ++i) observer->line(pts[i - 1], pts[i], *owner);
      if (closed) observer->line(pts.back(), pts.front(), *owner);
    }
    const auto color = ropColor(st.pen.color);
    if (!color) return;
    if (pixelPen()) {
      const QRect clip = toQRect(effectiveClip());
      const QRgb gap = ropColor(st.bkColor).value_or(QColor(Qt::black)).rgb();
      // For Black and White the colours already hold the result, so the writer is given Copy. The
      // top byte is forced to opaque, as 32-bit pixels are stored here with it set.
      detail::PixelLineWriter w(*image, clip, color->rgb() | 0xff000000u,
                                (st.rop == Rop2::Black || st.rop == Rop2::White) ? Rop2::Copy : st.rop,
                                detail::cosmeticDashes(st.pen.style), st.bkMode == BkMode::Opaque,
                                gap | 0xff000000u);
      for (std::size_t i = 1; i < pts.size(); ++i) w.segment(pts[i - 1], pts[i]);
      if (closed) w.segment(pts.back(), pts.front());
      return;
    }
    QPolygon poly;
    poly.reserve(static_cast<int>(pts.size()));
    for (const Point& pt : pts) poly.append(QPoint(pt.x, pt.y));
    p->save();
    useRop();
    useBackgroundForGaps();
    p->setPen(qpen(*color));
    // Without this, drawPolygon() would fill the figure as well as outline it.
    p->setBrush(Qt::NoBrush);
    // The excluded operations depend on how often a pixel is drawn: with an inverting one, a joint
    // shared by two segments would flip back. Those take the single joined path below.
    const bool idempotent = st.rop == Rop2::Copy || st.rop == Rop2::Or || st.rop == Rop2::And ||
                            st.rop == Rop2::Black || st.rop == Rop2::White;
    if (idempotent && st.pen.style == PenStyle::Solid && !closed) {
      // Separate round-capped segments look the same as one joined path and stroke much faster;
      // only operations that change a pixel once however often it is drawn may take this way.
      QList<QLine> lines;
      lines.reserve(poly.size() - 1);
      for (qsizetype i = 1; i < poly.size(); ++i) lines.append(QLine(poly[i - 1], poly[i]));
      p->drawLines(lines);
    } else if (closed) {
      p->drawPolygon(poly);
    } else {
      p->drawPolyline(poly);
    }
    p->restore();
  }

  // Paints in plain copy mode whatever the raster operation is; fillRect(), frameRect() and the
  // Copy case of patBlt() rely on this.
  void fillSolid(const Rect& r, Color c) {
    if (!active() || r.isEmpty()) return;
    p->save();
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p->fillRect(toQRect(r), toQColor(c));
    p->restore();
  }

  // Unlike fillSolid(), this obeys the raster operation, as the interiors of shapes must.
  void fillWithBrush(const QRect& r) {
    if (!active() || st.brush.style == BrushStyle::Null || r.isEmpty()) return;
    const auto color = ropColor(st.brush.color);
    if (!color) return;
    p->save();
    useRop();
    p->fillRect(r, *color);
    p->restore();
  }

  void drawImageOp(const QRect& dst, const QImage& img, const QRect& src, BlitOp op) {
    if (!active() || dst.isEmpty()) return;
    // On an image the direct pixel routine is tried first. When it returns true the work is done;
    // otherwise the painter does it below.
    if (image && detail::blitPixels(*image, toQRect(effectiveClip()), dst, img, src, op)) return;
    p->save();
    switch (op) {
      case BlitOp::Black:
      case BlitOp::White:
        p->setCompositionMode(QPainter::CompositionMode_SourceOver);
        p->fillRect(dst, op == BlitOp::Black ? Qt::black : Qt::white);
        break;
      case BlitOp::InvertDest:
        // Inversion needs to read the destination, so on a device that is not an image nothing is
        // drawn.
        if (image) {
          p->setCompositionMode(QPainter::RasterOp_NotDestination);
          p->fillRect(dst, Qt::black);
        }
        break;
      default:
        p->setCompositionMode(image ? compositionOf(op) : QPainter::CompositionMode_SourceOver);
        // Stretched pictures keep hard pixel edges instead of blended ones.
        p->setRenderHint(QPainter::SmoothPixmapTransform, false);
        // An empty source rectangle stands for the whole image.
        p->drawImage(dst, img, src.isEmpty() ? img.rect() : src);
        break;
    }
    p->restore();
  }

  // Draws with the reference point as origin, so alignment becomes an offset (dx, baseline) that
  // turns with the text. Foreground and background ignore the raster operation.
  void drawTextAt(Point ref, const QString& s, unsigned align) {
    const QFontMetrics fm = metrics();
    const int w = fm.horizontalAdvance(s);
    const int asc = fm.ascent();
    const int desc = fm.descent();
    int dx = 0;
    // Center and Baseline are compared as whole masks and before Right and Bottom, so that a flag
    // sharing a bit with one of those is not taken for it.
    if ((align & TextAlign::Center) == TextAlign::Center) {
      dx = -w / 2;
    } else if (align & TextAlign::Right) {
      dx = -w;
    }
    // The baseline's distance below the reference point: with ascent 12 and descent 4 it is 12 for
    // Top, 0 for Baseline and -4 for Bottom.
    int baseline = asc;
    if ((align & TextAlign::Baseline) == TextAlign::Baseline) {
      baseline = 0;
    } else if (align & TextAlign::Bottom) {
      baseline = -desc;
    }
    const double angle = st.font.escapement / 10.0;
    p->save();
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p->translate(ref.x, ref.y);
    // Escapement counts counter-clockwise in tenths of a degree, while QPainter turns clockwise
    // for positive angles.
    if (angle != 0) p->rotate(-angle);
    // Painted after the rotation and before the text, so the background box follows the text
    // direction and lies under the letters.
    if (st.bkMode == BkMode::Opaque) p->fillRect(QRect(dx, baseline - asc, w, asc + desc), toQColor(st.bkColor));
    p->setFont(font());
    p->setPen(toQColor(st.textColor));
    p->drawText(QPoint(dx, baseline), s);
    p->restore();
    // Moves the current position along the text direction: left-aligned text 50 wide at escapement
    // 2700 adds 50 to y and leaves x. Centred text leaves it at the reference point.
    if (align & TextAlign::UpdateCP) {
      int advance = 0;
      if ((align & TextAlign::Center) == TextAlign::Center) {
        advance = 0;
      } else if (align & TextAlign::Right) {
        advance = -w;
      } else {
        advance = w;
      }
      const double rad = angle * M_PI / 180.0;
      st.cp = Point{ref.x + static_cast<int>(std::lround(advance * std::cos(rad))),
                    ref.y - static_cast<int>(std::lround(advance * std::sin(rad)))};
    }
  }

  // The DC that observer callbacks receive; the constructors set it before anything can be drawn.
  const DC* owner = nullptr;
};

// ---------------------------------------------------------------- construction

DC::DC(QImage& image) : DC(static_cast<QPaintDevice&>(image), false) {}

// The DC paints into the surface's own image and keeps a pointer to it, so the surface must
// outlive the DC.
DC::DC(Surface& surface) : DC(surface.image()) {}

DC::DC(QPaintDevice& device, bool printer) : d_(std::make_unique<Impl>()) {
  d_->owner = this;
  d_->attach(device, printer);
  d_->p = &d_->ownPainter;
  // A device that is already being painted on cannot take a second painter. The DC then stays
  // inactive: state and metrics still work, but drawing calls do nothing.
  if (!device.paintingActive()) d_->ownPainter.begin(&device);
  if (d_->active()) d_->p->setRenderHint(QPainter::Antialiasing, false);
}

// Borrows a painter that must already be active, since its device is read here, and must outlive
// the DC. Its state is saved now and restored by the destructor; clipping is switched off so the
// DC starts unclipped.
DC::DC(QPainter& painter, bool printer) : d_(std::make_unique<Impl>()) {
  d_->owner = this;
  d_->attach(*painter.device(), printer);
  d_->p = &painter;
  d_->externalPainter = true;
  painter.save();
  painter.setClipping(false);
  painter.setRenderHint(QPainter::Antialiasing, false);
}

DC::~DC() {
  if (d_->externalPainter) {
    d_->p->restore();
  } else if (d_->ownPainter.isActive()) {
    // Ending the painter frees the device, so another DC can be made on it.
    d_->ownPainter.end();
  }
}

// ---------------------------------------------------------------- device

bool DC::isActive() const { return d_->active(); }

DeviceCaps DC::caps() const {
  DeviceCaps c;
  c.widthPixels = d_->device->width();
  c.heightPixels = d_->device->height();
  // Equal to pixels * 25.4 / dpi in whole numbers: 960 pixels at 96 dpi give 243840 / 960 = 254
  // mm.
  c.widthMm = roundedMulDiv(c.widthPixels, 254, d_->dpiX * 10);
  c.heightMm = roundedMulDiv(c.heightPixels, 254, d_->dpiY * 10);
  c.dpiX = d_->dpiX;
  c.dpiY = d_->dpiY;
  c.isPrinter = d_->printer;
  c.isRaster = !d_->printer && d_->image != nullptr;
  return c;
}

bool DC::isPrinting() const { return d_->printer; }
QImage* DC::image() { return d_->image; }
const QImage* DC::image() const { return d_->image; }

Size DC::himetricToDevice(Size h) const {
  // An inch is 2540 of these units, each 0.01 mm, so 2540 becomes 96 at 96 dpi.
  return Size{roundedMulDiv(h.cx, d_->dpiX, 2540), roundedMulDiv(h.cy, d_->dpiY, 2540)};
}
Size DC::deviceToHimetric(Size s) const {
  return Size{roundedMulDiv(s.cx, 2540, d_->dpiX), roundedMulDiv(s.cy, 2540, d_->dpiY)};
}
double DC::unitsPerMmX() const { return d_->dpiX / 25.4; }
double DC::unitsPerMmY() const { return d_->dpiY / 25.4; }
int DC::pointSize10ToHeight(int pointSize10) const {
  // An inch has 720 tenths of a point. The result is negative because Font::height uses that sign
  // for the character height: 90 at 96 dpi gives -12.
  return -roundedMulDiv(pointSize10, d_->dpiY, 720);
}

// ---------------------------------------------------------------- state

Pen DC::selectPen(const Pen& pen) { return std::exchange(d_->st.pen, pen); }
Brush DC::selectBrush(const Brush& brush) { return std::exchange(d_->st.brush, brush); }
Font DC::selectFont(const Font& font) {
  // The cached QFont belongs to the old font and has to go with it.
  d_->qfont.reset();
  return std::exchange(d_->st.font, font);
}

void DC::selectStock(StockObject object) {
  switch (object) {
    case StockObject::WhiteBrush: selectBrush(solidBrush(0xffffff)); break;
    case StockObject::LightGrayBrush: selectBrush(solidBrush(rgb(192, 192, 192))); break;
    case StockObject::GrayBrush: selectBrush(solidBrush(rgb(128, 128, 128))); break;
    case StockObject::DarkGrayBrush: selectBrush(solidBrush(rgb(64, 64, 64))); break;
    case StockObject::BlackBrush: selectBrush(solidBrush(0)); break;
    case StockObject::NullBrush: selectBrush(kNullBrush); break;
    case StockObject::WhitePen: selectPen(solidPen(0, 0xffffff)); break;
    case StockObject::BlackPen: selectPen(solidPen(0, 0)); break;
    case StockObject::NullPen: selectPen(kNullPen); break;
    // Objects not listed above are taken as stock fonts.
    default: selectFont(detail::stockFont(object)); break;
  }
}

const Pen& DC::pen() const { return d_->st.pen; }
const Brush& DC::brush() const { return d_->st.brush; }
const Font& DC::font() const { return d_->st.font; }

Color DC::setTextColor(Color c) { return std::exchange(d_->st.textColor, c); }
Color DC::setBkColor(Color c) { return std::exchange(d_->st.bkColor, c); }
BkMode DC::setBkMode(BkMode mode) { return std::exchange(d_->st.bkMode, mode); }
unsigned DC::setTextAlign(unsigned flags) { return std::exchange(d_->st.align, flags); }
Rop2 DC::setRop2(Rop2 op) { return std::exchange(d_->st.rop, op); }
Color DC::textColor() const { return d_->st.textColor; }
Color DC::bkColor() const { return d_->st.bkColor; }
BkMode DC::bkMode() const { return d_->st.bkMode; }
unsigned DC::textAlign() const { return d_->st.align; }
Rop2 DC::rop2() const { return d_->st.rop; }

int DC::save() {
  d_->saved.push_back(d_->st);
  // The depth returned, 1 for the first save, is what restore() takes to undo this save.
  return static_cast<int>(d_->saved.size());
}

void DC::restore(int depth) {
  const int count = static_cast<int>(d_->saved.size());
  // Negative depths count back from the latest save: with three saved, -1 becomes 3 and -3 becomes
  // 1. Depths outside the stack are ignored.
  if (depth < 0) depth = count + depth + 1;
  if (depth < 1 || depth > count) return;
  d_->st = d_->saved[static_cast<std::size_t>(depth - 1)];
  // The restored entry and those saved after it are dropped, so a depth can be restored only once.
  d_->saved.resize(static_cast<std::size_t>(depth - 1));
  // The font and the clip may both have changed with the state, so the cache is cleared and the
  // painter's clip set again.
  d_->qfont.reset();
  d_->applyClip();
}

// Replaces any earlier clip; intersectClipRect() is the call that narrows it.
void DC::setClipRect(const Rect& r) {
  d_->st.clipped = true;
  d_->st.clip = normalised(r);
  d_->applyClip();
}

void DC::intersectClipRect(const Rect& r) {
  // An unclipped DC starts from the whole device. Rectangles that do not meet give an empty clip
  // with clipping still on, not an unclipped DC.
  const Rect base = d_->st.clipped ? d_->st.clip : d_->deviceRect();
  setClipRect(base.intersected(normalised(r)));
}

void DC::clearClip() {
  d_->st.clipped = false;
  d_->applyClip();
}

Rect DC::clipBox() const { return d_->effectiveClip(); }

// ---------------------------------------------------------------- lines

Point DC::moveTo(Point p) { return std::exchange(d_->st.cp, p); }

void DC::lineTo(Point p) {
  // The position moves even when nothing is drawn, for instance with a null pen.
  const Point from = std::exchange(d_->st.cp, p);
  d_->stroke({from, p}, false);
}

void DC::polyline(std::span<const Point> points) {
  // The current position is neither used nor moved.
  d_->stroke(std::vector<Point>(points.begin(), points.end()), false);
}

// ---------------------------------------------------------------- shapes

void DC::rectangle(const Rect& rIn) {
  const Rect r = normalised(rIn);
  if (d_->observer) d_->observer->shape(r, false, *this);
  if (!d_->active() || r.isEmpty()) return;
  if (d_->st.pen.style == PenStyle::Null) {
    // Without an outline the fill stops one pixel short at the right and bottom: a rectangle from
    // 0 to 10 fills pixels 0 to 8.
    d_->fillWithBrush(QRect(r.left, r.top, r.width() - 1, r.height() - 1));
    return;
  }
  // Keeps the fill inside the outline: pen widths 1, 2 and 3 give insets 1, 1 and 2. With width 1
  // a rectangle from 0 to 10 is filled from 1 to 8 and outlined at 0 and 9, so no pixel is drawn
  // twice under a raster operation.
  const int inset = (d_->penWidth() + 1) / 2;
  d_->fillWithBrush(QRect(r.left + inset, r.top + inset, r.width() - 2 * inset, r.height() - 2 * inset));
  d_->stroke({{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}},
             true);
}

void DC::ellipse(const Rect& rIn) {
  const Rect r = normalised(rIn);
  if (d_->observer) d_->observer->shape(r, true, *this);
  if (!d_->active() || r.isEmpty()) return;
  const bool nullPen = d_->st.pen.style == PenStyle::Null;
  const bool nullBrush = d_->st.brush.style == BrushStyle::Null;
  if (nullPen && nullBrush) return;
  auto& p = *d_->p;
  p.save();
  d_->useRop();
  d_->useBackgroundForGaps();
  const auto penColor = d_->ropColor(d_->st.pen.color);
  const auto brushColor = d_->ropColor(d_->st.brush.color);
  if (!penColor && !brushColor) {
    p.restore();
    return;
  }
  QPen qp = nullPen || !penColor ? QPen(Qt::NoPen) : d_->qpen(*penColor);
  // Width 0 is Qt's cosmetic pen, which stays one pixel wide.
  if (!nullPen && penColor && d_->penWidth() == 1) qp.setWidth(0);
  p.setPen(qp);
  p.setBrush(nullBrush || !brushColor ? QBrush(Qt::NoBrush) : QBrush(*brushColor));
  // Qt's one-pixel outline reaches one pixel beyond the given size, so passing 9 for a width of 10
  // covers pixels 0 to 9.
  p.drawEllipse(QRect(r.left, r.top, r.width() - 1, r.height() - 1));
  p.restore();
}

void DC::fillRect(const Rect& rIn, Color c) {
  const Rect r = normalised(rIn);
  if (d_->observer) d_->observer->shape(r, false, *this);
  d_->fillSolid(r, c);
}

void DC::fillRect(const Rect& r, const Brush& b) {
  // Returns before the observer is reached, so a null brush leaves no recorded shape.
  if (b.style == BrushStyle::Null) return;
  fillRect(r, b.color);
}

void DC::frameRect(const Rect& rIn, Color c) {
  const Rect r = normalised(rIn);
  if (d_->observer) d_->observer->shape(r, false, *this);
  if (r.isEmpty()) return;
  d_->fillSolid(Rect{r.left, r.top, r.right, r.top + 1}, c);
  // The height and width tests keep a frame one or two pixels thick from painting a row or column
  // twice; the sides also leave out the corners.
  if (r.height() > 1) d_->fillSolid(Rect{r.left, r.bottom - 1, r.right, r.bottom}, c);
  if (r.height() > 2) {
    d_->fillSolid(Rect{r.left, r.top + 1, r.left + 1, r.bottom - 1}, c);
    if (r.width() > 1) d_->fillSolid(Rect{r.right - 1, r.top + 1, r.right, r.bottom - 1}, c);
  }
}

void DC::invertRect(const Rect& r) { patBlt(r, BlitOp::InvertDest); }

// ---------------------------------------------------------------- pixels

Color DC::setPixel(int x, int y, Color c) {
  if (d_->observer) d_->observer->pixel(Point{x, y}, c, *this);
  // The write below goes around the painter, so the clip and the image bounds have to be checked
  // here.
  if (!d_->active() || !d_->effectiveClip().contains(Point{x, y})) return kInvalidColor;
  if (d_->image) {
    reinterpret_cast<QRgb*>(d_->image->scanLine(y))[x] = toQRgb(c);
  } else {
    d_->p->save();
    d_->p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    d_->p->fillRect(QRect(x, y, 1, 1), toQColor(c));
    d_->p->restore();
  }
  return c;
}

Color DC::getPixel(int x, int y) const {
  // Reading needs no active painter, only an image; a point outside the clip gives kInvalidColor
  // as well.
  if (!d_->image || !d_->effectiveClip().contains(Point{x, y})) return kInvalidColor;
  return fromQRgb(d_->image->pixel(x, y));
}

// ---------------------------------------------------------------- text

void DC::textOut(int x, int y, std::string_view text) {
  const unsigned align = d_->st.align;
  // With UpdateCP the x and y arguments are ignored and text continues where the last call left
  // off.
  const Point ref = (align & TextAlign::UpdateCP) ? d_->st.cp : Point{x, y};
  if (d_->observer) d_->observer->text(ref, text, *this);
  if (!d_->active()) return;
  d_->drawTextAt(ref, toQString(text), align);
}

// Places one line in the rectangle by its format flags; the DC's text alignment and current
// position play no part.
void DC::drawText(const Rect& rIn, std::string_view text, unsigned format) {
  const Rect r = normalised(rIn);
  const QString s = toQString(text);
  const QFontMetrics fm = d_->metrics();
  const int w = fm.horizontalAdvance(s);
  const int h = fm.ascent() + fm.descent();
  int x = r.left;
  if (format & TextFormat::Right) {
    x = r.right - w;
  } else if (format & TextFormat::Center) {
    // Text 40 wide in a rectangle 100 wide starts 30 in; text 120 wide starts 10 before the left
    // edge and is cut on both sides unless NoClip is set.
    x = r.left + (r.width() - w) / 2;
  }
  int y = r.top;
  if (format & TextFormat::Bottom) {
    y = r.bottom - h;
  } else if (format & TextFormat::VCenter) {
    y = r.top + (r.height() - h) / 2;
  }
  if (d_->observer) d_->observer->text(Point{x, y}, text, *this);
  if (!d_->active()) return;
  // Saving and restoring brings the caller's clip back after the temporary one.
  const int depth = save();
  if (!(format & TextFormat::NoClip)) intersectClipRect(r);
  d_->drawTextAt(Point{x, y}, s, TextAlign::Left | TextAlign::Top);
  restore(depth);
}

Size DC::textExtent(std::string_view text) const {
  const QFontMetrics fm = d_->metrics();
  const QString s = toQString(text);
  // The same advance and height that drawTextAt() uses for its background box, so the two agree.
  return Size{fm.horizontalAdvance(s), fm.ascent() + fm.descent()};
}

TextMetrics DC::textMetrics() const {
  const QFont& f = d_->font();
  const QFontMetrics fm = d_->metrics();
  TextMetrics m;
  m.ascent = fm.ascent();
  m.descent = fm.descent();
  m.height = m.ascent + m.descent;
  // QFontInfo describes the font actually found, which may differ from the one asked for.
  m.fixedPitch = QFontInfo(f).fixedPitch();
  m.averageCharWidth = m.fixedPitch ? fm.horizontalAdvance(QLatin1Char('x')) : fm.averageCharWidth();
  m.maxCharWidth = fm.maxWidth();
  m.externalLeading = std::max(0, fm.leading());
  m.internalLeading = std::max(0, m.height - f.pixelSize());
  // The weight as requested, not that of the resolved font.
  m.weight = d_->st.font.weight;
  return m;
}

// ---------------------------------------------------------------- images

void DC::bitBlt(int x, int y, int w, int h, const DC& src, int sx, int sy, BlitOp op) {
  if (d_->observer) d_->observer->image(Rect{x, y, x + w, y + h}, *this);
  if (w <= 0 || h <= 0) return;
  // These operations read no source, so they work even when src has no image.
  if (op == BlitOp::Black || op == BlitOp::White || op == BlitOp::InvertDest) {
    patBlt(Rect{x, y, x + w, y + h}, op);
    return;
  }
  const QImage* si = src.image();
  if (!si) return;
  // A deep copy first, so that a surface copied onto itself reads its pixels before they change.
  const QImage part = si->copy(QRect(sx, sy, w, h));
  d_->drawImageOp(QRect(x, y, w, h), part, part.rect(), op);
}

void DC::stretchBlt(const Rect& dst, const DC& src, const Rect& srcRect, BlitOp op) {
  if (d_->observer) d_->observer->image(dst, *this);
  const QImage* si = src.image();
  // Here a source image is required for each operation, including those that do not read it.
  if (!si || srcRect.isEmpty()) return;
  const QImage part = si->copy(toQRect(srcRect));
  d_->drawImageOp(toQRect(dst), part, part.rect(), op);
}

void DC::drawImage(int x, int y, const QImage& img, BlitOp op) {
  if (d_->observer) d_->observer->image(Rect{x, y, x + img.width(), y + img.height()}, *this);
  d_->drawImageOp(QRect(x, y, img.width(), img.height()), img, img.rect(), op);
}

void DC::drawImage(const Rect& dst, const QImage& img, const Rect& srcRect, BlitOp op) {
  if (d_->observer) d_->observer->image(dst, *this);
  d_->drawImageOp(toQRect(dst), img, srcRect.isEmpty() ? img.rect() : toQRect(srcRect), op);
}

// Copy fills with the current brush colour and ignores the raster operation; a null brush draws
// nothing. The observer is not told here, so invertRect() leaves no record.
void DC::patBlt(const Rect& rIn, BlitOp op) {
  const Rect r = normalised(rIn);
  if (!d_->active() || r.isEmpty()) return;
  if (op == BlitOp::Copy) {
    if (d_->st.brush.style != BrushStyle::Null) d_->fillSolid(r, d_->st.brush.color);
    return;
  }
  d_->drawImageOp(toQRect(r), QImage(), QRect(), op);
}

// ---------------------------------------------------------------- test support

void DC::setObserver(DrawObserver* observer) { d_->observer = observer; }

// Gives direct access to the painter. Changes made to it are not reflected in the DC's state, and
// a clip set here is replaced the next time the DC applies its own.
QPainter& DC::painter() { return *d_->p; }

}  // namespace platform
