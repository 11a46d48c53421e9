#pragma once
// The drawing objects a device context holds: pens, brushes and the stock objects.
// They are plain values: select one into a DC (DC::selectPen ...), which hands back the one it
// replaces so that the caller can select it again at the end. There is nothing to delete.

#include "platform/color.h"

namespace platform {

enum class PenStyle { Solid, Dash, Dot, DashDot, DashDotDot, Null };

// A pen. width 0 and 1 both draw one device pixel wide.
// Cosmetic pens (the default) keep their dash pattern in device pixels, whatever their width
// (dash 18/6, dot 3/3, dash-dot 9/6/3/6, dash-dot-dot 9/3/3/3/3/3). Geometric pens scale the
// pattern with their width, so dashes of wide pens on a printer stay visible as dashes.
// Dashed styles stay dashed at any width.
// Lines of 1-pixel pens leave out their end pixel (moveTo/lineTo, polyline); wider pens draw with
// round ends and joins (2-pixel pens with square ends, which cover the same pixels).
struct Pen {
  PenStyle style = PenStyle::Solid;
  int width = 0;
  Color color = 0;
  bool geometric = false;
  friend bool operator==(const Pen&, const Pen&) = default;
};

enum class BrushStyle { Solid, Null };  // Null is also the "hollow" brush

struct Brush {
  BrushStyle style = BrushStyle::Solid;
  Color color = 0xffffff;
  friend bool operator==(const Brush&, const Brush&) = default;
};

// Shorthands.
constexpr Pen solidPen(int width, Color c) { return Pen{PenStyle::Solid, width, c, false}; }
constexpr Brush solidBrush(Color c) { return Brush{BrushStyle::Solid, c}; }
inline constexpr Brush kNullBrush{BrushStyle::Null, 0};
inline constexpr Brush kHollowBrush = kNullBrush;
inline constexpr Pen kNullPen{PenStyle::Null, 0, 0, false};

// Stock objects, selected with DC::selectStock().
enum class StockObject {
  WhiteBrush,     // solid white
  LightGrayBrush, // RGB 192,192,192
  GrayBrush,      // RGB 128,128,128
  DarkGrayBrush,  // RGB 64,64,64
  BlackBrush,     // solid black
  NullBrush,      // no fill (also "hollow")
  WhitePen,       // solid white, 1 pixel
  BlackPen,       // solid black, 1 pixel
  NullPen,        // no outline
  SystemFont,     // the pinned stand-in for the system font (see font.h)
  SystemFixedFont,
  AnsiFixedFont,
  AnsiVarFont,
  DefaultGuiFont,
};

// Raster operations for pens and brushes (the "ROP2" of a DC). They act on raster devices
// (images, surfaces); a printer or PDF page draws every mode as Copy.
enum class Rop2 {
  Copy,     // pen colour
  Xor,      // pen XOR screen
  Or,       // pen OR screen (merge)
  And,      // pen AND screen (mask)
  Not,      // invert the screen, ignoring the pen colour
  NotCopy,  // inverse of the pen colour
  NotXor,   // inverse of (pen XOR screen)
  Black,    // always black
  White,    // always white
  Nop,      // leave the screen
};

// Raster operations of block copies (bitBlt, stretchBlt, drawImage).
enum class BlitOp {
  Copy,       // source
  Or,         // source OR destination ("paint")
  And,        // source AND destination
  Xor,        // source XOR destination ("invert")
  NotSource,  // inverse of the source
  InvertDest, // inverse of the destination, source ignored
  Black,      // black, source ignored
  White,      // white, source ignored
};

enum class BkMode { Opaque, Transparent };

}  // namespace platform
