#pragma once
// Internal: raster operations on single 32-bit pixels and their QPainter equivalents.

#include <QColor>
#include <QPainter>

#include "platform/bitmap.h"
#include "platform/drawobjects.h"

namespace platform::detail {

// The result of a pen raster operation on one pixel (both 0xAARRGGBB; the result is opaque).
inline QRgb applyRop2(Rop2 op, QRgb src, QRgb dst) {
  QRgb out = dst;
  switch (op) {
    case Rop2::Copy: out = src; break;
    case Rop2::Xor: out = src ^ dst; break;
    case Rop2::Or: out = src | dst; break;
    case Rop2::And: out = src & dst; break;
    case Rop2::Not: out = ~dst; break;
    case Rop2::NotCopy: out = ~src; break;
    case Rop2::NotXor: out = ~(src ^ dst); break;
    case Rop2::Black: out = 0; break;
    case Rop2::White: out = 0xffffff; break;
    case Rop2::Nop: return dst;
  }
  return out | 0xff000000u;
}

// The composition mode that draws a pen or brush with `op` on a raster device. Black, White and
// Nop are handled by the caller (a fixed colour, or nothing).
inline QPainter::CompositionMode compositionOf(Rop2 op) {
  switch (op) {
    case Rop2::Xor: return QPainter::RasterOp_SourceXorDestination;
    case Rop2::Or: return QPainter::RasterOp_SourceOrDestination;
    case Rop2::And: return QPainter::RasterOp_SourceAndDestination;
    case Rop2::Not: return QPainter::RasterOp_NotDestination;
    case Rop2::NotCopy: return QPainter::RasterOp_NotSource;
    case Rop2::NotXor: return QPainter::RasterOp_NotSourceXorDestination;
    default: return QPainter::CompositionMode_SourceOver;
  }
}

inline QPainter::CompositionMode compositionOf(BlitOp op) {
  switch (op) {
    case BlitOp::Or: return QPainter::RasterOp_SourceOrDestination;
    case BlitOp::And: return QPainter::RasterOp_SourceAndDestination;
    case BlitOp::Xor: return QPainter::RasterOp_SourceXorDestination;
    case BlitOp::NotSource: return QPainter::RasterOp_NotSource;
    case BlitOp::InvertDest: return QPainter::RasterOp_NotDestination;
    default: return QPainter::CompositionMode_SourceOver;
  }
}

inline QColor toQColor(Color c) { return QColor::fromRgb(toQRgb(c)); }

}  // namespace platform::detail
