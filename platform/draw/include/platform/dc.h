#pragma once
// platform::DC, the device context: the drawing state and drawing calls that the programs use,
// on any paint device: a window's persistent surface, an off-screen bitmap (QImage), or a printed
// page (a QPrinter, which may write a PDF file). The same drawing function, taking a DC&, reaches
// all of them.
//
// Lifecycle: whoever owns the device makes a DC for the length of one drawing step (one erase, one
// paint, one printed page) and destroys it when the step ends; the DC begins painting on the
// device when it is built and ends when it is destroyed. Only one DC may be open on a device at a
// time. A DC belongs to the thread that made it: a surface or bitmap DC may live on a worker
// thread, a printer DC only on the user-interface thread. A QGuiApplication (or QApplication) must
// exist before any DC is made, since fonts need it.
//
// Coordinates are device units: pixels on images and surfaces, printer dots on a page; origin at
// the top left of the device (of the printable area on a page), y growing down. Nothing is mapped
// or scaled by the DC; helpers below convert millimetres and HIMETRIC (0.01 mm) to device units
// with the device's resolution. Images and surfaces count as 96 dots per inch.
//
// A new DC starts as the programs expect: black 1-pixel solid pen, white solid brush, the system
// font, black text on an opaque white background, text aligned left/top, Rop2::Copy, current
// position (0, 0), no clipping.

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/color.h"
#include "platform/drawobjects.h"
#include "platform/font.h"
#include "platform/geometry.h"

class QImage;
class QPaintDevice;
class QPainter;

namespace platform {

class Surface;
class DrawObserver;

// Text alignment flags for textOut(): one horizontal and one vertical flag, or-ed together.
// The reference point is the (x, y) passed to textOut(), or the current position with UpdateCP.
namespace TextAlign {
inline constexpr unsigned Left = 0;
inline constexpr unsigned Right = 2;
inline constexpr unsigned Center = 6;
inline constexpr unsigned Top = 0;
inline constexpr unsigned Bottom = 8;
inline constexpr unsigned Baseline = 24;
inline constexpr unsigned UpdateCP = 1;  // draw at the current position and move it past the text
}  // namespace TextAlign

// Flags for drawText() into a rectangle (single line).
namespace TextFormat {
inline constexpr unsigned Left = 0;
inline constexpr unsigned Center = 1;
inline constexpr unsigned Right = 2;
inline constexpr unsigned Top = 0;
inline constexpr unsigned VCenter = 4;
inline constexpr unsigned Bottom = 8;
inline constexpr unsigned NoClip = 0x100;  // let text run outside the rectangle
}  // namespace TextFormat

// What a device offers (the device capabilities of the programs' platform).
struct DeviceCaps {
  int widthPixels = 0;    // drawable width in device units
  int heightPixels = 0;   // drawable height in device units
  int widthMm = 0;        // the same in millimetres
  int heightMm = 0;
  int dpiX = 96;          // device units per inch
  int dpiY = 96;
  bool isPrinter = false; // a printed page (or its preview, or a PDF page)
  bool isRaster = true;   // pixels can be read back and raster operations apply
};

class DC {
 public:
  // A DC on a QImage (an off-screen bitmap). Images of Format_RGB32 and Format_ARGB32 take every
  // call; Format_Indexed8 images must be converted by the caller first.
  explicit DC(QImage& image);
  // A DC on a window's persistent surface.
  explicit DC(Surface& surface);
  // A DC on any other paint device (a QPrinter page). `printer` marks it as a printed page.
  DC(QPaintDevice& device, bool printer);
  // A DC on a painter someone else has begun (a print preview page); the painter must outlive
  // the DC, which saves its state on construction and restores it on destruction.
  DC(QPainter& painter, bool printer);

  virtual ~DC();
  DC(const DC&) = delete;
  DC& operator=(const DC&) = delete;

  // --- device ---
  // False when painting could not begin (a printer or PDF file that cannot be opened); every
  // drawing call is then ignored.
  bool isActive() const;
  DeviceCaps caps() const;
  bool isPrinting() const;
  // The device's image, or null when the device is not an image (printer).
  QImage* image();
  const QImage* image() const;

  // Conversions with the device's resolution, rounded to the nearest unit.
  Size himetricToDevice(Size himetric) const;  // 0.01 mm -> device units
  Size deviceToHimetric(Size device) const;
  double unitsPerMmX() const;
  double unitsPerMmY() const;
  // Device height of a point size (in tenths) on this device: -(points * dpiY / 72).
  int pointSize10ToHeight(int pointSize10) const;

  // --- state ---
  Pen selectPen(const Pen& pen);        // returns the pen it replaces
  Brush selectBrush(const Brush& brush);
  Font selectFont(const Font& font);
  void selectStock(StockObject object); // a stock pen, brush or font
  const Pen& pen() const;
  const Brush& brush() const;
  const Font& font() const;

  Color setTextColor(Color c);  // each returns the previous setting
  Color setBkColor(Color c);
  BkMode setBkMode(BkMode mode);
  unsigned setTextAlign(unsigned flags);
  Rop2 setRop2(Rop2 op);
  Color textColor() const;
  Color bkColor() const;
  BkMode bkMode() const;
  unsigned textAlign() const;
  Rop2 rop2() const;

  // Saves the whole state (objects, colours, modes, clip, current position); returns the depth
  // (1 for the first save). restore() goes back to the last save, restore(n) to save n.
  int save();
  void restore(int depth = -1);

  // Clipping, in device units. setClipRect replaces the clip, intersectClipRect narrows it,
  // clearClip removes it. clipBox is the part of the device the clip leaves (the whole device
  // without a clip).
  void setClipRect(const Rect& r);
  void intersectClipRect(const Rect& r);
  void clearClip();
  Rect clipBox() const;

  // --- lines ---
  Point moveTo(Point p);  // returns the previous current position
  Point moveTo(int x, int y) { return moveTo(Point{x, y}); }
  // A line from the current position to p, which becomes the current position. With a 1-pixel
  // pen the pixel at p is not drawn, so lines joined end to start light each pixel once (which
  // XOR drawing needs).
  void lineTo(Point p);
  void lineTo(int x, int y) { lineTo(Point{x, y}); }
  // Lines through the points, the last point's pixel not drawn; the current position is neither
  // used nor changed. Fewer than two points draw nothing.
  void polyline(std::span<const Point> points);

  // --- shapes (outline with the pen, inside filled with the brush) ---
  // The outline of a 1-pixel pen runs along left..right-1 and top..bottom-1. With the null pen
  // only the inside, left..right-2 by top..bottom-2, is filled.
  void rectangle(const Rect& r);
  void ellipse(const Rect& r);                   // in the bounding rectangle, likewise
  void fillRect(const Rect& r, Color c);         // fills left..right-1 by top..bottom-1, no pen
  void fillRect(const Rect& r, const Brush& b);  // the same with a brush (null brush: nothing)
  void frameRect(const Rect& r, Color c);        // a 1-pixel border inside r
  void invertRect(const Rect& r);                // inverts the pixels of r (raster devices only)

  // --- pixels ---
  Color setPixel(int x, int y, Color c);  // returns the colour set (kInvalidColor outside)
  Color getPixel(int x, int y) const;     // kInvalidColor outside or on a printer

  // --- text ---
  // Text is UTF-8; bytes that are not valid UTF-8 are read as Latin-1.
  // Draws text at the reference point with the text alignment, the text colour, and
  // with Opaque the background colour behind the text's cell. The font's escapement turns the
  // text about the reference point.
  void textOut(int x, int y, std::string_view text);
  // Single-line text inside a rectangle, placed by TextFormat flags, clipped to r unless NoClip.
  void drawText(const Rect& r, std::string_view text, unsigned format);
  // Width of the text's advance and the font height (a turned font measures along its direction).
  Size textExtent(std::string_view text) const;
  TextMetrics textMetrics() const;

  // --- images and block copies ---
  // Copies w x h from src at (sx, sy) to (x, y). src may be this DC (scrolling a surface onto
  // itself: the source is read before anything is written). src must be a raster device.
  void bitBlt(int x, int y, int w, int h, const DC& src, int sx, int sy, BlitOp op = BlitOp::Copy);
  // Stretches the source rectangle onto the destination rectangle, without smoothing.
  void stretchBlt(const Rect& dst, const DC& src, const Rect& srcRect, BlitOp op = BlitOp::Copy);
  // Draws an image (RGB32, ARGB32 or Indexed8 with its colour table) at its size, or stretched
  // from srcRect (the whole image when empty) onto dst, without smoothing.
  void drawImage(int x, int y, const QImage& img, BlitOp op = BlitOp::Copy);
  void drawImage(const Rect& dst, const QImage& img, const Rect& srcRect = {},
                 BlitOp op = BlitOp::Copy);
  // A block operation that needs no source: Black, White, InvertDest, or Copy with the brush.
  void patBlt(const Rect& r, BlitOp op);

  // --- test support ---
  // Every text item, line segment, pixel and image drawn is also reported to the observer
  // (null: none). The observer must outlive the DC or be removed first.
  void setObserver(DrawObserver* observer);

  // The painter, for platform code only (print preview, the window shell).
  QPainter& painter();

 private:
  struct State;
  struct Impl;
  std::unique_ptr<Impl> d_;
};

// Receives what a DC draws (see RecordingDC for a ready-made one).
class DrawObserver {
 public:
  virtual ~DrawObserver() = default;
  // Text drawn at reference point p (before alignment), as textOut was called.
  virtual void text(Point /*p*/, std::string_view /*text*/, const DC& /*dc*/) {}
  // A straight line segment from a to b (b's end pixel excluded for 1-pixel pens).
  virtual void line(Point /*a*/, Point /*b*/, const DC& /*dc*/) {}
  // A rectangle or ellipse (with the pen and brush in force), or a fillRect/frameRect.
  virtual void shape(const Rect& /*r*/, bool /*ellipse*/, const DC& /*dc*/) {}
  virtual void pixel(Point /*p*/, Color /*c*/, const DC& /*dc*/) {}
  virtual void image(const Rect& /*dst*/, const DC& /*dc*/) {}
};

// Saves the DC's state when built and restores it when it goes out of scope.
class SavedState {
 public:
  explicit SavedState(DC& dc) : dc_(dc), depth_(dc.save()) {}
  ~SavedState() { dc_.restore(depth_); }
  SavedState(const SavedState&) = delete;
  SavedState& operator=(const SavedState&) = delete;

 private:
  DC& dc_;
  int depth_;
};

}  // namespace platform
