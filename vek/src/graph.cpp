#include "vek/graph.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "vek/axis.h"
#include "vek/device.h"
#include "vek/lines.h"
#include "vek/text.h"

vekgraphrecord vekgraphrec;

namespace {

const unsigned char* xcursor = nullptr;
const unsigned char* ycursor = nullptr;
const void* xstart = nullptr;
const void* ystart = nullptr;

template <class T>
double readNext(const unsigned char*& cursor) {
    T v;
    std::memcpy(&v, cursor, sizeof v);
    cursor += sizeof v;
    return static_cast<double>(v);
}

using Reader = double (*)();

Reader xreaders[] = {vekreadxfloat, vekreadxdouble, vekreadxshort, vekreadxint};
Reader yreaders[] = {vekreadyfloat, vekreadydouble, vekreadyshort, vekreadyint};

int mode(int flags) { return flags & 0x1C; }

// One axis's walk through its data, in plotted units (logarithms on a logarithmic axis).
struct Walker {
    Reader read;
    int flags;
    double step;
    double data = 0;   // the data value (modes 12 and 16 step it linearly)
    double value = 0;  // the plotted value
    bool log() const { return flags & vekgraphlog; }
    double plot(double v) const { return log() ? std::log(v) : v; }
    void first() {
        data = read();
        value = plot(data);
    }
    void next() {
        switch (mode(flags)) {
        case 0: data = read(); value = plot(data); break;
        case 4: case 8: value += step; break;
        case 20:
            if (log()) value += step;
            else { data *= step; value = data; }
            break;
        default:  // 12, 16 and the undefined modes step the data linearly
            data += step;
            value = plot(data);
            break;
        }
    }
};

int saturate(double v) {
    if (std::isnan(v)) return INT_MIN / 2;
    return static_cast<int>(std::clamp(v, static_cast<double>(INT_MIN / 2), static_cast<double>(INT_MAX / 2)));
}

// The unit a range's data are divided by before they are scaled: 1, or for a range narrower than
// about 1e-270 (whose scale, box width over range, would overflow or lose its figures among the
// denormals) the power of two of its own size. Dividing by a power of two is exact.
double scaleUnit(double lo, double hi) {
    const double span = hi - lo;
    return span > 0 && span < 0x1p-900 ? std::ldexp(1.0, std::ilogb(span)) : 1.0;
}

struct DeviceMap {
    double ax, bx, ay, by;
    double xunit, yunit;
    int X(double v) const { return saturate(v / xunit * ax + bx); }
    int Y(double v) const { return saturate(v / yunit * ay + by); }
};

// Splits "title unit" at the last blank; a text without a blank is all unit.
void splitUnit(const std::string& text, std::string& title, std::string& unit) {
    const auto blank = text.rfind(' ');
    if (blank == std::string::npos) {
        title.clear();
        unit = text;
    } else {
        title = text.substr(0, blank);
        unit = text.substr(blank + 1);
    }
}

struct AxisPlace {
    double at = 0;        // world position of the axis line across its direction
    double opposite = 0;  // the box edge facing it
    int side = 1;         // label side in units of 0x200: 1 below/right, 2 above/left, 3 across
};

// Places one axis across [low, high] of the box for the other axis's range [vmin, vmax]; `room`
// is the label room, labelsHigh says the labels lie above the x axis or right of the y axis.
AxisPlace place(int flags, double& low, double& high, double vmin, double vmax, double room, bool labelsHigh) {
    AxisPlace a;
    const int where = flags & 0x60;
    if (where == vekgraphnoaxis) {  // no axis: the box keeps its edges
        a.at = low;
        a.opposite = high;
    } else if (where == vekgraphlowedge) {
        low += room;
        a.at = low;
        a.opposite = high;
    } else if (where == vekgraphhighedge) {
        high -= room;
        a.at = high;
        a.opposite = low;
    } else if (labelsHigh) {
        if (vmax <= 0) {
            high -= room;
            a.at = high;
            a.opposite = low;
        } else if (vmin >= 0) {
            a.at = low;
            a.opposite = high;
        } else {
            const double z = low + (0 - vmin) * (high - low) / (vmax - vmin);
            a.opposite = low;
            if (z + room > high) {
                const double t = high - room;
                high = t - (t - low) * vmax / vmin;
                a.at = t;
            } else {
                a.at = z;
            }
        }
    } else {
        if (vmin >= 0) {
            low += room;
            a.at = low;
            a.opposite = high;
        } else if (vmax > 0) {
            const double z = low + (0 - vmin) * (high - low) / (vmax - vmin);
            a.opposite = high;
            if (z - room < low) {
                const double t = low + room;
                low = t + (high - t) * vmin / vmax;
                a.at = t;
            } else {
                a.at = z;
            }
        } else {
            a.at = high;
            a.opposite = low;
        }
    }
    return a;
}

// The label side of an axis: given, or automatic from its placement and the other range.
// Sides are 1 below the x axis or right of the y axis, 2 above or left, 3 across.
int labelSide(int flags, double vmin, double vmax, bool yaxis) {
    const int given = (flags & 0x600) / 0x200;
    if (given) return given;
    const int lowEdgeSide = yaxis ? 2 : 1, highEdgeSide = yaxis ? 1 : 2;
    switch (flags & 0x60) {
    case vekgraphlowedge: return lowEdgeSide;
    case vekgraphhighedge: return highEdgeSide;
    default: return -vmin > vmax ? highEdgeSide : lowEdgeSide;
    }
}

int axisFlags(int flags, int side) {
    int f = (flags & vekgraphlog) ? vekaxislog : 0;
    const int type = flags & 3;
    if (type == 2 || type == 3) f |= vekaxisinteger;
    f += (flags & vekgraphnoticks) ? 128 * side : 168 * side;
    return f;
}

// Free intervals along an axis of the box from `start` that leave out the other axis's labels.
std::vector<vekfreeinterval> freeIntervals(bool inside, double start, double other, double gLow, double gHigh) {
    if (!inside) return {{-start, 1 - start}};
    return {{-start, other - start - gLow}, {other - start + gHigh, 1 - start}};
}

struct GraphAxis {
    int flags;
    double min, max;  // logarithms on a logarithmic axis
    const char* text;
    AxisPlace place;
    int side;
};

struct Box {
    double left, right, bottom, top;
    double ux, uy;  // the tick unit in world x and world y
};

double axisValue(int flags, double v) { return (flags & vekgraphlog) ? std::exp(v) : v; }

// Draws the x axis (yaxis false) or the y axis of the box, its labels clear of the other's.
void drawGraphAxis(bool yaxis, const GraphAxis& a, const GraphAxis& other, bool otherDrawn, int colours,
                   const Box& b, std::vector<veklabelbox>& labels) {
    std::string title = a.text ? a.text : "", unit;
    const bool withUnit = a.flags & vekgraphunit;
    if (withUnit) splitUnit(a.text ? a.text : "", title, unit);
    const double along0 = yaxis ? b.bottom : b.left;
    const double across0 = yaxis ? b.left : b.bottom, across1 = yaxis ? b.right : b.top;
    const double ua = yaxis ? b.uy : b.ux, uc = yaxis ? b.ux : b.uy;
    // Labels on the low side across: below the x axis, left of the y axis.
    const bool lowSide = yaxis ? a.side >= 2 : a.side == 1;
    const bool inside = lowSide ? a.place.at > across0 + uc / 2 : a.place.at < across1 - uc / 2;
    // The other axis's labels lie on its high side: right of the y axis, above the x axis.
    const bool otherHigh = yaxis ? other.side >= 2 : other.side == 1;
    const auto free = freeIntervals(inside && otherDrawn, along0, other.place.at, (otherHigh ? 0.5 : 4.46) * ua,
                                    (otherHigh ? 4.46 : 0.5) * ua);
    const bool grid = a.flags & vekgraphgrid;
    int f = axisFlags(a.flags, a.side);
    if (grid) f |= yaxis ? vekaxisvgrid : vekaxishgrid;
    const double at = a.place.at, far = grid ? a.place.opposite : at;
    vekaxis(colours, axisValue(a.flags, a.min), axisValue(a.flags, a.max),
            title.empty() ? nullptr : title.c_str(), withUnit ? unit.c_str() : nullptr, f,
            static_cast<float>(yaxis ? at : b.left), static_cast<float>(yaxis ? b.bottom : at),
            static_cast<float>(yaxis ? far : b.right), static_cast<float>(yaxis ? b.top : far),
            static_cast<float>(uc), static_cast<float>(ua), &free, &labels);
}

}  // namespace

void veksetreaders(const void* x, const void* y) {
    xstart = x;
    ystart = y;
    xcursor = static_cast<const unsigned char*>(x);
    ycursor = static_cast<const unsigned char*>(y);
}

double vekreadxfloat() { return readNext<float>(xcursor); }
double vekreadxdouble() { return readNext<double>(xcursor); }
double vekreadxshort() { return readNext<std::int16_t>(xcursor); }
double vekreadxint() { return readNext<std::int32_t>(xcursor); }
double vekreadyfloat() { return readNext<float>(ycursor); }
double vekreadydouble() { return readNext<double>(ycursor); }
double vekreadyshort() { return readNext<std::int16_t>(ycursor); }
double vekreadyint() { return readNext<std::int32_t>(ycursor); }

void vekrange(double (*reader)(), int n, int flags, double* min, double* max, double* step) {
    *step = 0;
    if (n < 1) {
        *min = 0;
        *max = 1;
        return;
    }
    const bool log = flags & vekgraphlog;
    const double a = reader();
    double lo = a, hi = a;
    const int m = mode(flags);
    if (m == 0) {
        // Values the axis cannot show (not a number, infinite, or not positive on a logarithmic
        // axis) are gaps in the trace and take no part in the range.
        auto usable = [log](double v) { return std::isfinite(v) && (!log || v > 0); };
        bool any = usable(a);
        if (!any) lo = hi = log ? 1 : 0;
        for (int i = 1; i < n; ++i) {
            const double v = reader();
            if (!usable(v)) continue;
            if (!any) {
                lo = hi = v;
                any = true;
            } else if (v > hi) {
                hi = v;
            } else if (v < lo) {
                lo = v;
            }
        }
    } else {
        double end = a;
        if (m == 16) {
            end = a + (n - 1);
            *step = 1;
        } else {
            const double b = reader();
            const int intervals = n - 1;  // one point has no interval to divide: step 0
            if (log && m == 4) {
                *step = intervals > 0 ? std::log(b / a) / intervals : 0;
                end = b;
            } else if (log && m == 8) {
                *step = std::log(b / a) / n;
                end = b / std::exp(*step);
            } else if (log && m == 20) {
                *step = std::log(b);
                end = std::exp((n - 1) * *step) * a;
            } else if (m == 4) {
                *step = intervals > 0 ? (b - a) / intervals : 0;
                end = b;
            } else if (m == 8) {
                *step = (b - a) / n;
                end = b - *step;
            } else if (m == 20) {
                *step = b;
                end = std::pow(b, n - 1) * a;
            } else {  // 12 and the undefined modes: first and step
                *step = b;
                end = (n - 1) * b + a;
            }
        }
        if (end > a) hi = end;
        if (end < a) lo = end;
    }
    if (log) {
        lo = std::log(lo);
        hi = std::log(hi);
    }
    if (!std::isfinite(lo) || !std::isfinite(hi)) {
        lo = 0;
        hi = 1;
    }
    if (lo == hi) {
        const double v = lo;
        if (v < 0) hi = 0;
        else if (v > 0) lo = 0;
        else hi = 1;
    }
    if (flags & vekgraphzero) {
        if (lo > 0) lo = 0;
        else if (hi < 0) hi = 0;
    }
    *min = lo;
    *max = hi;
}

void vekgraph(const void* x, const void* y, int n, int xflags, int yflags, int style, int colours,
              const char* marker, const char* xtitle, const char* ytitle) {
    vekgraphrecord& rec = vekgraphrec;
    const Reader xr = xreaders[xflags & 3], yr = yreaders[yflags & 3];
    // Keeping a range needs a graph before (the record starts with empty ranges); without one
    // the call computes its own range.
    if (rec.xmin == rec.xmax) xflags &= ~(vekgraphkeep | vekgraphkeephidden);
    if (rec.ymin == rec.ymax) yflags &= ~(vekgraphkeep | vekgraphkeephidden);
    const bool keepx = xflags & (vekgraphkeep | vekgraphkeephidden);
    const bool keepy = yflags & (vekgraphkeep | vekgraphkeephidden);
    if (keepx) {
        xflags = (xflags & ~0x980) | (rec.xflags & 0x980);
        yflags = (yflags & ~0x660) | (rec.yflags & 0x660);
    }
    if (keepy) {
        yflags = (yflags & ~0x980) | (rec.yflags & 0x980);
        xflags = (xflags & ~0x660) | (rec.xflags & 0x660);
    }
    rec.xflags = xflags;
    rec.yflags = yflags;

    const int kind = style & 15;
    const bool binned = kind >= vekgraphsteps && kind <= vekgraphbars;
    const int ny = binned ? n - 1 : n;
    double xmin, xmax, xstep, ymin, ymax, ystep;
    veksetreaders(x, y);
    vekrange(xr, n, xflags, &xmin, &xmax, &xstep);
    vekrange(yr, ny, yflags, &ymin, &ymax, &ystep);
    if (keepx) {
        xmin = rec.xmin;
        xmax = rec.xmax;
    }
    if (keepy) {
        ymin = rec.ymin;
        ymax = rec.ymax;
    }

    // Tick unit: the same physical length across both axes.
    const double aspect = vekstate.aspect;
    int u = static_cast<int>(static_cast<int>(vekstate.xscale * 0.018) * aspect);
    u = std::min(u, static_cast<int>(vekstate.yscale * 0.018));
    u = std::max(u, vekstate.halfcharheight);
    const int w = std::max(static_cast<int>(u / aspect), vekstate.halfcharheight);
    const double ux = w / vekstate.xscale, uy = w / (aspect * vekstate.yscale);
    const double dy = 3.96 * uy, dx = 3.96 * ux;
    double left = 0, right = 0, bottom = 0, top = 0;

    // Places both axes in the box from its starting edges; the box shrinks by the label room.
    auto placeAxes = [&](AxisPlace& xa, int& xside, AxisPlace& ya, int& yside) {
        left = ux;
        right = 1 - ux;
        bottom = uy;
        top = 1 - uy;
        xside = labelSide(xflags, ymin, ymax, false);
        xa = place(xflags, bottom, top, ymin, ymax, dy, xside >= 2);
        yside = labelSide(yflags, xmin, xmax, true);
        ya = place(yflags, left, right, xmin, xmax, dx, yside == 1);
    };
    AxisPlace xa, ya;
    int xside = 0, yside = 0;
    placeAxes(xa, xside, ya, yside);

    if (style & vekgraphequal) {
        // One data unit as long across as upright. Widening a range moves an automatic axis
        // (it goes through data 0) and with it the box edges, so the factor is found for the
        // box the widened ranges are placed in: q, the ratio of the y unit's length to the x
        // unit's, falls continuously as the range that is widened grows.
        auto ratio = [&] {
            placeAxes(xa, xside, ya, yside);
            return aspect * (top - bottom) * vekstate.yscale * (xmax - xmin) /
                   ((right - left) * vekstate.xscale * (ymax - ymin));
        };
        const double q = ratio();
        if (q > 0 && std::isfinite(q) && q != 1) {
            const bool widenY = q > 1;
            const double lo0 = widenY ? ymin : xmin, hi0 = widenY ? ymax : xmax;
            const double centre = lo0 / 2 + hi0 / 2, half = hi0 / 2 - lo0 / 2;
            // Widens by f about the centre; returns how much more it needs (above 1: more).
            auto excess = [&](double f) {
                (widenY ? ymin : xmin) = centre - half * f;
                (widenY ? ymax : xmax) = centre + half * f;
                const double r = ratio();
                return widenY ? r : 1 / r;
            };
            double low = 1, high = widenY ? q : 1 / q;
            for (int i = 0; i < 64 && excess(high) > 1; ++i) high *= 2;
            for (int i = 0; i < 200 && high - low > high * 1e-15; ++i) {
                const double mid = low / 2 + high / 2;
                (excess(mid) > 1 ? low : high) = mid;
            }
            excess(high);
        }
    }
    if (!keepx) {
        rec.xmin = xmin;
        rec.xmax = xmax;
    }
    if (!keepy) {
        rec.ymin = ymin;
        rec.ymax = ymax;
    }
    rec.xunit = scaleUnit(xmin, xmax);
    rec.yunit = scaleUnit(ymin, ymax);
    rec.xscale = (right - left) / (xmax / rec.xunit - xmin / rec.xunit);
    rec.xoffset = left - xmin / rec.xunit * rec.xscale;
    rec.yscale = (top - bottom) / (ymax / rec.yunit - ymin / rec.yunit);
    rec.yoffset = bottom - ymin / rec.yunit * rec.yscale;
    rec.left = left;
    rec.right = right;
    rec.bottom = bottom;
    rec.top = top;

    const int p0 = colours % 100;
    const int p1 = colours / 100 % 100 ? colours / 100 % 100 : p0;
    const int p2 = colours / 10000 % 100 ? colours / 10000 % 100 : p1;
    const int p3 = colours / 1000000 % 100 ? colours / 1000000 % 100 : p2;
    const int axisColours = p2 * 10000 + p1 * 100 + p3;

    const bool xDrawn = (xflags & 0x60) != vekgraphnoaxis && !(xflags & vekgraphkeephidden);
    const bool yDrawn = (yflags & 0x60) != vekgraphnoaxis && !(yflags & vekgraphkeephidden);

    const GraphAxis xaxis{xflags, xmin, xmax, xtitle, xa, xside};
    const GraphAxis yaxis{yflags, ymin, ymax, ytitle, ya, yside};
    const Box box{left, right, bottom, top, ux, uy};
    // The labels of both axes stay clear of each other (the x axis's are drawn first).
    std::vector<veklabelbox> labels;
    if (xDrawn) drawGraphAxis(false, xaxis, yaxis, yDrawn, axisColours, box, labels);
    if (yDrawn) drawGraphAxis(true, yaxis, xaxis, xDrawn, axisColours, box, labels);

    // Too few points for the style draw the axes only.
    if (kind == vekgraphaxes || n < 1 || (binned && n < 2)) return;

    const int savex0 = vekstate.clipx0, savex1 = vekstate.clipx1, savey0 = vekstate.clipy0, savey1 = vekstate.clipy1;
    const double m = vekstate.halfcharheight / vekstate.yscale;
    const DeviceMap dev{rec.xscale * vekstate.xscale, rec.xoffset * vekstate.xscale + vekstate.xoffset,
                        rec.yscale * vekstate.yscale, rec.yoffset * vekstate.yscale + vekstate.yoffset,
                        rec.xunit, rec.yunit};
    // The box, mapped as the data are: a point at the end of a range is never cut off by rounding.
    // It stays inside the caller's clip rectangle: on a device too small for its label room, or
    // with ranges too wide for a double, the box lies partly outside the device.
    vekdevclip(std::max(std::min(dev.X(xmin), dev.X(xmax)), savex0), std::max(std::min(dev.Y(ymin), dev.Y(ymax)), savey0),
               std::min(std::max(dev.X(xmin), dev.X(xmax)), savex1), std::min(std::max(dev.Y(ymin), dev.Y(ymax)), savey1));
    const bool withMarker = marker && *marker;
    auto drawMarker = [&](double vx, double vy) {
        if (withMarker)
            vekfontfit(p0, static_cast<float>(vx / rec.xunit * rec.xscale + rec.xoffset),
                       static_cast<float>(vy / rec.yunit * rec.yscale + rec.yoffset - m / 2), 1.0f, static_cast<float>(m), 0,
                       marker, 1);
    };

    veksetreaders(x, y);
    Walker wx{xr, xflags, xstep}, wy{yr, yflags, ystep};
    const int zero = dev.Y(0);
    // A point that cannot be plotted breaks the trace; the next one starts it again.
    auto plottable = [&] { return std::isfinite(wx.value) && std::isfinite(wy.value); };
    int X = 0, Y = 0;
    auto startTrace = [&] {
        X = dev.X(wx.value);
        Y = dev.Y(wy.value);
        drawMarker(wx.value, wy.value);
        if (kind >= vekgraphstepszero && kind <= vekgraphstems) vekdevline(p0, X, zero, X, Y);
    };
    wx.first();
    wy.first();
    bool tracing = plottable();
    if (tracing) startTrace();

    enum class Run { none, vertical, horizontal } run = Run::none;
    int runAt = 0, runLo = 0, runHi = 0;
    auto drawRun = [&] {
        if (run == Run::vertical) vekdevline(p0, runAt, runLo, runAt, runHi);
        if (run == Run::horizontal) vekdevline(p0, runLo, runAt, runHi, runAt);
        run = Run::none;
    };
    // The top of the bin that ends at X2 and, for steps to zero and bars, its closing edge.
    auto closeBin = [&](int X2) {
        vekdevline(p0, X, Y, X2, Y);
        if (kind != vekgraphsteps) vekdevline(p0, X2, Y, X2, zero);
    };
    for (int i = 1; i < ny; ++i) {
        const int PX = X, PY = Y;
        wx.next();
        wy.next();
        if (!plottable()) {
            drawRun();
            // A bin that cannot be plotted leaves out itself only: the bin before it still ends
            // at its edge.
            if (binned && tracing && std::isfinite(wx.value)) closeBin(dev.X(wx.value));
            tracing = false;
            continue;
        }
        if (!tracing) {
            tracing = true;
            startTrace();
            continue;
        }
        X = dev.X(wx.value);
        Y = dev.Y(wy.value);
        drawMarker(wx.value, wy.value);
        switch (kind) {
        case vekgraphlines:
        case vekgraphsteps:
        case vekgraphstepszero:
            if (run == Run::vertical && X == runAt) {
                runLo = std::min(runLo, Y);
                runHi = std::max(runHi, Y);
                break;
            }
            if (run == Run::horizontal && Y == runAt) {
                runLo = std::min(runLo, X);
                runHi = std::max(runHi, X);
                break;
            }
            drawRun();
            if (X == PX) {
                run = Run::vertical;
                runAt = X;
                runLo = std::min(PY, Y);
                runHi = std::max(PY, Y);
            } else if (Y == PY) {
                run = Run::horizontal;
                runAt = Y;
                runLo = std::min(PX, X);
                runHi = std::max(PX, X);
            } else if (kind == vekgraphlines) {
                vekdevline(p0, PX, PY, X, Y);
            } else {
                vekdevline(p0, PX, PY, X, PY);
                vekdevline(p0, X, PY, X, Y);
            }
            break;
        case vekgraphbars:
            vekdevline(p0, PX, PY, X, PY);
            vekdevline(p0, X, std::min({PY, Y, zero}), X, std::max({PY, Y, zero}));
            break;
        case vekgraphstems:
            vekdevline(p0, X, zero, X, Y);
            break;
        default:
            break;
        }
    }
    drawRun();
    if (binned && tracing) {
        wx.next();
        if (std::isfinite(wx.value)) closeBin(dev.X(wx.value));
    }
    vekdevclip(savex0, savey0, savex1, savey1);
}

int vekgraphvalue(double wx, double wy, double* x, double* y) {
    const vekgraphrecord& r = vekgraphrec;
    if (r.xscale == 0 || r.yscale == 0 || wx < r.left || wx > r.right || wy < r.bottom || wy > r.top) {
        *x = 0;
        *y = 0;
        return 0;
    }
    *x = (wx - r.xoffset) / r.xscale * r.xunit;
    *y = (wy - r.yoffset) / r.yscale * r.yunit;
    if (r.xflags & vekgraphlog) *x = std::exp(*x);
    if (r.yflags & vekgraphlog) *y = std::exp(*y);
    return 1;
}
