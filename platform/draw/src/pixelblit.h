#pragma once
// Internal: block copies between raster images, done pixel by pixel so that stretching is exact
// nearest-neighbour sampling (no smoothing) and the raster operations act on the colour values.

#include <QImage>
#include <QRect>

#include "platform/drawobjects.h"

namespace platform::detail {

// Copies (stretching as needed) src of `image` onto dst of `target`, inside `clip`, combining
// with `op`. Destination pixel x takes source column src.left + ((2 (x - dst.left) + 1) src.width)
// / (2 dst.width), rows likewise. Returns false when it cannot do the job (formats it does not
// know), so that the caller draws with the painter instead.
bool blitPixels(QImage& target, const QRect& clip, const QRect& dst, const QImage& image,
                const QRect& src, BlitOp op);

}  // namespace platform::detail
