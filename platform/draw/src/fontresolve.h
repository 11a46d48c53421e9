#pragma once
// Internal: from a Font request to the QFont that draws it on a device.

#include <QFont>

#include "platform/drawobjects.h"
#include "platform/font.h"

namespace platform::detail {

// The pinned stand-in for the system font: Liberation Sans bold, cell height 16.
Font systemFont();

// The font of a stock font object (the system font for anything that is not a font).
Font stockFont(StockObject object);

// The QFont for a request on a device with `dpiY` units per inch. Sizes follow the request's
// rules (font.h): character height, cell height or points, all in device pixels.
QFont resolveFont(const Font& font, int dpiY);

}  // namespace platform::detail
