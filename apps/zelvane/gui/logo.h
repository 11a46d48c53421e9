#pragma once
// The logo laid over the top-left corner of the waterfall: 300 x 301 pixels, drawn on black so
// that combining it by OR leaves the waterfall visible around its strokes.
// User-interface thread (it uses fonts).

#include <QImage>

namespace zelvane {

constexpr int kLogoWidth = 300;
constexpr int kLogoHeight = 301;
constexpr int kLogoShown = 300;  // the part drawn over the waterfall, square

QImage MakeLogo();

}  // namespace zelvane
