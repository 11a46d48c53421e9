/*
 * Turns the plotting library's driver calls into pens, polylines, text and rectangles on a
 * platform device context. vekgdiinit records the context in the shared drv, registers the
 * callbacks from windowDriver and fills vekstate with size and scale; before that and after
 * vekgdiclose the drawing callbacks return at once. Lines and fills go through map for coordinates
 * and selectPen for the pen, and selectPen skips work by remembering in drv what it last selected.
 * vekgdiclose flushes while the context is still attached, then restores its saved state.
 */
#include <QImage>

#include <algorithm>
#include <vector>

#include "platform/dc.h"
#include "vek/build.h"
#include "vek/device.h"
#include "vek/gdi.h"
#include "vek/lines.h"

namespace {

using platform::Color;
using platform::DC;
using platform::Pen;
using platform::PenStyle;

// Marks a remembered selection as unknown, so the next comparison fails and the pen or brush is
// really selected.
constexpr int kNone = -1000;
constexpr int kGreyPens = 16;
// Indexed by grey level, from lightest to darkest.
constexpr int kScreenGrey[kGreyPens] = {250, 248, 244, 238, 230, 220, 208, 194, 178, 160, 140, 118, 94, 68, 40, 10};
constexpr int kPrinterGrey[kGreyPens] = {250, 234, 218, 202, 186, 170, 154, 138, 122, 106, 90, 74, 58, 42, 26, 10};

struct Driver {
    // Borrowed from the caller of vekgdiinit and not deleted here; it must outlive the matching
    // vekgdiclose.
    DC* dc = nullptr;
    bool initialised = false;
    int savedState = 0;  // the device context's state at init, restored at close
    int xoff = 0, yoff = 0;
    int rx0 = 0, ry0 = 0, rx1 = 0, ry1 = 0;
    int print = 0;
    // Whole dots per millimetre, from which the printer's margins and line widths are derived.
    int ppmmx = 0, ppmmy = 0;
    int thin = 1, thick = 1;
    Pen grey[kGreyPens];
    int xormode = 0;
    Color current = 0;
    int penIndex = kNone, penXor = kNone, brushIndex = kNone;
};

Driver drv;

bool older() { return vekcurrentbuild() == vekbuild::older; }

Color colourOf(int index) {
    const vekrgb c = vekindexcolour(index);
    return platform::rgb(c.red, c.green, c.blue);
}

PenStyle penStyle(int index) {
    switch (vekindexstyle(index < 5 ? 0 : index)) {
    case veklinestyle::dash: return PenStyle::Dash;
    case veklinestyle::dot: return PenStyle::Dot;
    case veklinestyle::dashdot: return PenStyle::DashDot;
    case veklinestyle::dashdotdot: return PenStyle::DashDotDot;
    default: return PenStyle::Solid;
    }
}

// Device point to the device context's coordinates.
platform::Point map(int x, int y) {
    // The quarter turn swaps the axes: with both offsets 240, device point (100, 50) lands at
    // (290, 340) on the page.
    if (drv.print) return {drv.yoff + y, drv.xoff + x};
    // Flips y: with ry1 = 479, device row 0 becomes window row 479. The older build places
    // everything one row higher.
    return {x, (older() ? drv.ry1 - 1 : drv.ry1) - y};
}

void selectPen(int index) {
    // The drawing mode is part of the test, since gdixor only records its change and leaves it to
    // be applied here.
    if (index == drv.penIndex && drv.xormode == drv.penXor) return;
    // Styles by range; below 35 (and every multiple of 15 up to 99) solid.
    const PenStyle style = index >= 35 && !(index < 100 && index % 15 == 0) ? penStyle(index) : PenStyle::Solid;
    Pen pen;
    if (index == 0) {
        pen = platform::solidPen(1, platform::rgb(255, 255, 255));
    } else if (index >= 1 && index <= 4) {
        pen = Pen{style, 2 * drv.thin, colourOf(index), false};
    } else if (index >= 100) {
        pen = Pen{style, drv.thin, colourOf(index), false};
    } else if (index % 15 == 0) {
        // The order of the branches matters: 0 and 105 are multiples of 15 as well, and would get
        // this black pen if the test came sooner.
        pen = platform::solidPen(1, 0);
    } else {
        // Geometric pens keep their dashes visible at printer widths.
        pen = Pen{style, drv.thin, colourOf(index), !older()};
    }
    drv.dc->selectPen(pen);
    // endPixel paints in this colour, so it has to follow each pen change.
    drv.current = pen.color;
    drv.penIndex = index;
    if (drv.xormode != drv.penXor) {
        drv.dc->setRop2(drv.xormode ? platform::Rop2::Xor : platform::Rop2::Copy);
        drv.penXor = drv.xormode;
    }
}

// Lights one pixel in the pen colour; with XOR drawing it is XORed as the line's pixels are.
void endPixel(platform::Point p) {
    // setPixel replaces what is there, so the XOR is worked out by hand from the pixel read back.
    // A pixel that cannot be read is left alone.
    if (drv.xormode && drv.dc->caps().isRaster) {
        const Color under = drv.dc->getPixel(p.x, p.y);
        if (under != platform::kInvalidColor) drv.dc->setPixel(p.x, p.y, under ^ drv.current);
        return;
    }
    drv.dc->setPixel(p.x, p.y, drv.current);
}

// Leaves the structure untouched, because vekgdiinit fills vekstate.params itself.
int gdiparams(int, vekparams*) { return 0; }
int gdinothing() { return 0; }
int gdiclose() {
    vekgdiclose();
    return 0;
}

int gdipolyline(int colour, short* xy, int nwords) {
    // nwords counts coordinates, not points, so four is the least that makes a line. This also
    // guarantees that points.back() exists below.
    if (!drv.initialised || nwords < 4) return 0;
    selectPen(colour);
    std::vector<platform::Point> points;
    points.reserve(nwords / 2);
    for (int i = 0; i + 1 < nwords; i += 2) points.push_back(map(xy[i], xy[i + 1]));
    drv.dc->polyline(points);
    if (!older()) endPixel(points.back());
    return 0;
}

int gditext(int colour, int x, int y, const char* s) {
    if (!drv.initialised) return 0;
    drv.dc->setTextColor(colourOf(colour));
    const platform::BkMode before = drv.dc->setBkMode(platform::BkMode::Transparent);
    // The cell's top left is the reference point, whatever alignment the caller left set.
    const unsigned align = drv.dc->setTextAlign(platform::TextAlign::Left | platform::TextAlign::Top);
    // The library's y is the bottom of the character cell but the text is placed by its top, so
    // the height is added along the plot's upward direction. On screen with ry1 = 479, y = 0 and a
    // height of 16, the top is row 463.
    const int ch = vekstate.charheight;
    if (drv.print)
        drv.dc->textOut(drv.yoff + y + ch, drv.xoff + x, s);
    else
        drv.dc->textOut(x, map(x, y).y - ch, s);
    drv.dc->setTextAlign(align);
    drv.dc->setBkMode(before);  // the caller's background mode, not always opaque
    return 0;
}

int gdifill(int colour, int x0, int y0, int x1, int y1) {
    if (!drv.initialised) return 0;
    selectPen(colour);
    if (colour != drv.brushIndex) {
        // Fills are white for index 0 and black for every other index; the colour shows only in
        // the outline drawn by the pen.
        drv.dc->selectStock(colour == 0 ? platform::StockObject::WhiteBrush : platform::StockObject::BlackBrush);
        drv.brushIndex = colour;
    }
    const platform::Point a = map(x0, y0), b = map(x1, y1);
    // Mapping can swap or flip the corners, so they are sorted again, and the far edges get one
    // more to keep the last row and column inside. With ry1 = 479, (10, 20) to (30, 40) becomes
    // 10, 439, 31, 460.
    drv.dc->rectangle({std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1});
    return 0;
}

int gdixor(int on) {
    const int previous = drv.xormode;
    // Takes effect on the context at the next selectPen; the old mode is returned so that the
    // caller can put it back.
    drv.xormode = on;
    return previous;
}

// Draws one column from the top down, joining equal neighbouring levels into a single line. Levels
// 3, 3, 7 give one line for the first two cells and one dot for the third.
void greyRuns(int x, int top, int n, const unsigned char* levels) {
    const int maxLevel = kGreyPens - 1;
    int start = 0;
    // Runs on to n itself so that the last run gets drawn; the i < n test must stay first, or
    // levels[n] would be read.
    for (int i = 1; i <= n; ++i) {
        if (i < n && levels[i] == levels[start]) continue;
        drv.dc->selectPen(drv.grey[std::min<int>(levels[start], maxLevel)]);
        drv.dc->moveTo(x, top + start);
        if (i < n) {
            drv.dc->lineTo(x, top + i);
        } else {
            drv.dc->lineTo(x, top + n - 1);
            // Inner runs end on the first cell of the next run, which paints it over. The last run
            // has no successor, so it stops at its own last cell and that pixel is set explicitly.
            drv.dc->setPixel(x, top + n - 1, drv.grey[std::min<int>(levels[start], maxLevel)].color);
        }
        start = i;
    }
}

int gdigrey(int x, int y, int n, unsigned char* levels) {
    if (!drv.initialised || n < 1) return 0;
    const Pen before = drv.dc->pen();
    if (!drv.print) {
        // The column ends at the row for device y: with ry1 = 479, y = 0 and n = 10 it covers rows
        // 470 to 479.
        greyRuns(x + 1, drv.ry1 + 1 - y - n, n, levels);
    } else {
        // One row of n pixels, bottom cell first, stretched to n x thick by thick dots.
        const int levelsCount = vekstate.params.greylevels;
        QImage row(n, 1, QImage::Format_Indexed8);
        QList<QRgb> palette;
        for (int i = 0; i < levelsCount; ++i) {
            // Integer steps from white: 16 levels go down by 15 to 30, and 32 levels go down by 7
            // to 38.
            const int g = 255 - i * (255 / levelsCount);
            palette.push_back(qRgb(g, g, g));
        }
        row.setColorTable(palette);
        // levels starts with the top cell, but page x grows with device y, so the order is
        // reversed. Levels beyond the palette use its darkest entry.
        for (int i = 0; i < n; ++i) row.setPixel(i, 0, std::min<int>(levels[n - 1 - i], levelsCount - 1));
        const int left = drv.yoff + y, top = drv.xoff + x;
        drv.dc->drawImage(platform::Rect{left, top, left + n * drv.thick, top + drv.thick}, row);
    }
    drv.dc->selectPen(before);
    // greyRuns selects pens without telling selectPen, so the remembered index is dropped and the
    // next line selects its pen afresh.
    drv.penIndex = kNone;
    return 0;
}

vekdriver windowDriver() {
    vekdriver d;
    d.code = 'W';
    d.params = gdiparams;
    d.begin = gdinothing;
    d.abort = gdiclose;
    d.close = gdiclose;
    d.clear = gdinothing;
    d.polyline = gdipolyline;
    d.text = gditext;
    d.fill = gdifill;
    d.xormode = gdixor;
    d.grey = gdigrey;
    d.pause = gdinothing;
    return d;
}

}  // namespace

int vekgdiinit(DC& dc, int x0, int y0, int x1, int y1, int print) {
    // A paint that missed its close leaves the old device context behind: it is not touched
    // again (it may be gone), and the new one is taken.
    drv.initialised = false;
    veklinereset();
    drv.dc = &dc;
    drv.rx0 = x0;
    drv.ry0 = y0;
    drv.rx1 = x1;
    drv.ry1 = y1;
    drv.print = print;
    const platform::DeviceCaps caps = dc.caps();
    // Integer division: 600 dpi gives 24 dots per millimetre.
    drv.ppmmx = caps.dpiX / 25;
    drv.ppmmy = caps.dpiY / 25;
    if (print) {
        drv.thin = std::max(drv.ppmmx / 6, 1);
        // At 24 dots per millimetre thin is 4, while thick is 8 in the older build and limited to
        // 6 otherwise.
        drv.thick = older() ? drv.ppmmx / 3 : std::clamp(drv.ppmmx / 3, 4, 6);
        drv.xoff = 10 * drv.ppmmx;
        drv.yoff = 10 * drv.ppmmy;
    } else {
        drv.thin = drv.thick = 1;
        drv.xoff = 0;
        drv.yoff = y1;
    }
    drv.xormode = 0;
    drv.penIndex = drv.penXor = drv.brushIndex = kNone;
    // Saved before the first change to the context, so that the restore in vekgdiclose undoes all
    // of them.
    drv.savedState = dc.save();
    dc.setRop2(platform::Rop2::Copy);
    // Matches the copy mode just set. penIndex stays unknown, so the first line still selects its
    // pen.
    drv.penXor = 0;

    int index = vekregisterdriver(windowDriver());
    if (index < 0) std::exit(1);
    vekstate.device = index;
    vekstate.devcode = 'W';
    vekstate.subtype = print;
    vekstate.out = nullptr;

    const platform::TextMetrics tm = dc.textMetrics();
    vekparams& p = vekstate.params;
    if (print) {
        // Width is taken from the page's vertical extent because the plot is turned. With 6600
        // rows and 24 dots per millimetre, 480 go to margins and 6120 remain.
        p.width = (y1 - y0 + 1) - 20 * drv.ppmmy;
        p.height = (x1 - x0 + 1) - 25 * drv.ppmmx;
        p.greylevels = !older() && drv.thick == 6 ? 32 : 16;
    } else {
        p.width = x1 - x0 + 1;
        p.height = y1 - y0 + 1;
        p.greylevels = 16;
    }
    p.aspect = 1.0f;
    p.charwidth = tm.averageCharWidth;
    p.charheight = tm.height;
    p.cellwidth = p.cellheight = drv.thick;
    vekusesize(p);
    // One less than the width, so that world coordinate 1 falls on the last pixel: 639 for a width
    // of 640.
    vekstate.xscale = static_cast<float>(p.width - 1);
    vekstate.yscale = static_cast<float>(p.height - 1);
    vekstate.worldwidth = vekstate.worldheight = 1;
    vekstate.xoffset = vekstate.yoffset = 0;
    vekdevclip(0, 0, p.width - 1, p.height - 1);
    vekstate.opened = 1;

    const int* greys = print ? kPrinterGrey : kScreenGrey;
    for (int i = 0; i < kGreyPens; ++i)
        drv.grey[i] = platform::solidPen(drv.thick, platform::rgb(greys[i], greys[i], greys[i]));
    // Set last, so no drawing callback can run with pens or sizes half prepared.
    drv.initialised = true;
    return 0;
}

void vekgdiclose() {
    // Makes a second close harmless, as when both the library's close callback and the program
    // call it.
    if (!drv.initialised) return;
    // Must come before initialised is cleared, or the callbacks would drop the pending lines.
    vekflush();  // nothing of this paint may reach the next device context
    drv.dc->restore(drv.savedState);
    drv.initialised = false;
    drv.dc = nullptr;
    vekstate.opened = 0;
}
