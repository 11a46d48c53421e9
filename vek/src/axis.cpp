#include "vek/axis.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "vek/build.h"
#include "vek/device.h"
#include "vek/lines.h"
#include "vek/text.h"

namespace {

constexpr double kDegreesPerRadian = 57.29577957855229;
constexpr int kGridLabelled = 38;    // dashed olive
constexpr int kGridUnlabelled = 94;  // dash-dot-dot

struct Frame {
    double x0, y0, gx, gy, nl, nn;
    // The point at distance d along the axis and offset o across it (positive to the left).
    double px(double d, double o) const { return x0 + d * gx - o * nn; }
    double py(double d, double o) const { return y0 + d * gy + o * nl; }
};

// The world box around the stretch [a0, a1] along the axis and [o0, o1] across it.
veklabelbox worldBox(const Frame& f, double a0, double a1, double o0, double o1) {
    const double xs[] = {f.px(a0, o0), f.px(a0, o1), f.px(a1, o0), f.px(a1, o1)};
    const double ys[] = {f.py(a0, o0), f.py(a0, o1), f.py(a1, o0), f.py(a1, o1)};
    return {*std::min_element(xs, xs + 4), *std::min_element(ys, ys + 4), *std::max_element(xs, xs + 4),
            *std::max_element(ys, ys + 4)};
}

// Whether the box comes within about a device unit of one of the boxes (labels that touch
// read as one).
bool overlapsAny(const veklabelbox& b, const std::vector<veklabelbox>& boxes) {
    const double gx = 1.5 / vekstate.xscale, gy = 1.5 / vekstate.yscale;
    for (const veklabelbox& o : boxes)
        if (b.x0 < o.x1 + gx && o.x0 < b.x1 + gx && b.y0 < o.y1 + gy && o.y0 < b.y1 + gy) return true;
    return false;
}

int bracketStep(char c) {
    if (c == '(' || c == '[' || c == '{') return 1;
    return c == ')' || c == ']' || c == '}' ? -1 : 0;
}

// Where the title's second word starts: after its first blank outside brackets and the blanks
// that follow; npos when it has one word (a bracket group, such as a unit "(dB SPL)", is one).
std::size_t secondWord(const std::string& s) {
    int depth = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == ' ' && depth == 0) return s.find_first_not_of(' ', i);
        depth = std::max(0, depth + bracketStep(s[i]));
    }
    return std::string::npos;
}

// Whether the text is one bracket group: "(dB SPL)" or "[V]", not "(a) (b)".
bool oneGroup(const std::string& s) {
    if (s.size() <= 2 || bracketStep(s.front()) != 1 || bracketStep(s.back()) != -1) return false;
    int depth = 0;
    for (std::size_t i = 0; i + 1 < s.size(); ++i)
        if ((depth += bracketStep(s[i])) <= 0) return false;  // closed before the end
    return true;
}

// The form of a title drawn in `length`: fitting may shrink a title, but never below the labels'
// size, where it stops being read. A title too long for that loses its leading words one by one
// (the last word, usually the unit, is the one that tells most), then the brackets around that
// word; a bracket group is never cut, so that a unit stays whole. Only when no form fits is the
// shortest one shrunk into the length.
std::string titleForm(const std::string& title, float length, float size, float angle) {
    auto fits = [&](const std::string& s) { return vekfontlength(s.c_str(), size, angle, 1) <= length; };
    std::string form = title;
    while (!fits(form)) {
        const auto next = secondWord(form);
        if (next != std::string::npos) {
            form.erase(0, next);
            continue;
        }
        if (oneGroup(form)) form = form.substr(1, form.size() - 2);
        break;
    }
    return form;
}

// The longest multiplier an axis of length E writes at its end: half of it, less the gap of one
// label character (R) to the title.
double multiplierRoom(double E, double R) { return std::max(0.0, E - R) / 2; }

// The world box of a multiplier of width mw at the end of the axis, on the baseline at offset o:
// from below the baseline (an SI letter or a unit may reach there) to its size.
veklabelbox multiplierBox(const Frame& f, double E, double mw, double o, double size) {
    return worldBox(f, E - mw, E, o - 0.3 * size, o + size);
}

// How far a text reaches below its baseline and above its capitals at the size, across the axis.
struct Reach {
    double below, above;
};

Reach reachOf(const std::string& s, double size) {
    float below = 0, above = 0;
    vekfontreach(s.c_str(), &below, &above);
    return {below * size, above * size};
}

// How many device units the world box reaches beyond the clip rectangle (the device).
long long beyondDevice(const veklabelbox& b) {
    const long long xa = vekdevx(b.x0), xb = vekdevx(b.x1), ya = vekdevy(b.y0), yb = vekdevy(b.y1);
    return std::max({0LL, vekstate.clipx0 - std::min(xa, xb), std::max(xa, xb) - vekstate.clipx1,
                     vekstate.clipy0 - std::min(ya, yb), std::max(ya, yb) - vekstate.clipy1});
}

// The clearance between the labels and the title (or multiplier) beyond them, in label sizes.
constexpr double kTitleClearance = 1.0 / 3;

// The baseline of the title and multiplier beyond labels on their side (at labelOffset, of the
// given texts): where the layout puts it, or farther out where its brackets and descenders (or
// the labels' SI letters) would come closer to the labels than the clearance. The layout's
// offsets count a title without such reach, so on every device its brackets came within a
// quarter of a label's size of the labels, which on a printed page reads as touching. The move
// never takes the title farther off the device than its place in the layout.
double titleBaseline(const Frame& f, double E, double offset, double labelOffset, bool left, double size,
                     const std::vector<std::string>& labelTexts, const std::string& multiplier) {
    Reach labels{0, 0};
    for (const std::string& s : labelTexts) {
        const Reach r = reachOf(s, size);
        labels.below = std::max(labels.below, r.below);
        labels.above = std::max(labels.above, r.above);
    }
    // Room for any title's brackets and descenders, so that the baseline (and the multiplier on
    // it) does not depend on the title: an axis drawn again without one retraces its multiplier.
    const Reach t = reachOf("()[]{}gjpqy", 1.1 * size), m = reachOf(multiplier, size);
    const double below = std::max(t.below, m.below), above = std::max(1.1 * size + t.above, size + m.above);
    const double clear = kTitleClearance * size;
    const double wanted = left ? std::max(offset, labelOffset + size + labels.above + clear + below)
                               : std::min(offset, labelOffset - labels.below - clear - above);
    auto beyond = [&](double o) { return beyondDevice(worldBox(f, 0, E, o - below, o + above)); };
    const long long allowed = beyond(offset);
    if (beyond(wanted) <= allowed) return wanted;
    double inside = offset, outside = wanted;  // as far out as the device lets it
    for (int i = 0; i < 40; ++i) {
        const double mid = inside / 2 + outside / 2;
        (beyond(mid) <= allowed ? inside : outside) = mid;
    }
    return inside;
}

// The stretches of the axis, as distances along it, where its title may stand: the parts of
// [0, length] inside the free intervals (which leave out the other axis's label area where the
// axis runs through the box), less the stretches beside the texts of the axes drawn before (the
// first `count` boxes of `others`) that come within the gaps of the title's band across the axis
// (offsets o0 to o1); the gaps along and across the axis are in its own units.
std::vector<vekfreeinterval> titleRoom(const Frame& f, double length, double o0, double o1, double along,
                                       double across, const std::vector<vekfreeinterval>* free,
                                       const std::vector<veklabelbox>* others, std::size_t count) {
    std::vector<vekfreeinterval> room;
    if (free) {
        for (const vekfreeinterval& r : *free)
            if (std::min(r.upper, length) > std::max(r.lower, 0.0)) room.push_back({std::max(r.lower, 0.0), std::min(r.upper, length)});
    } else {
        room.push_back({0, length});
    }
    if (!others) return room;
    for (std::size_t i = 0; i < count && i < others->size(); ++i) {
        const veklabelbox& b = (*others)[i];
        // The box in the axis's frame: along d and across o (the frame's determinant is 1).
        double d0 = 1e300, d1 = -1e300, c0 = 1e300, c1 = -1e300;
        for (const double px : {b.x0, b.x1})
            for (const double py : {b.y0, b.y1}) {
                const double d = (px - f.x0) * f.nl + (py - f.y0) * f.nn, o = (py - f.y0) * f.gx - (px - f.x0) * f.gy;
                d0 = std::min(d0, d);
                d1 = std::max(d1, d);
                c0 = std::min(c0, o);
                c1 = std::max(c1, o);
            }
        if (c1 + across <= o0 || o1 <= c0 - across) continue;
        std::vector<vekfreeinterval> left;
        for (const vekfreeinterval& r : room) {
            if (d0 - along > r.lower) left.push_back({r.lower, std::min(r.upper, d0 - along)});
            if (d1 + along < r.upper) left.push_back({std::max(r.lower, d1 + along), r.upper});
        }
        room = left;
    }
    return room;
}

void line(int colour, double xa, double ya, double xb, double yb) {
    vekline(colour, static_cast<float>(xa), static_cast<float>(ya), static_cast<float>(xb), static_cast<float>(yb));
}

}  // namespace

void vekaxis(int colours, double lo, double hi, const char* title, const char* unit, int flags, float x0, float y0,
             float x1, float y1, float size, float spacing, const std::vector<vekfreeinterval>* free,
             std::vector<veklabelbox>* others) {
    const int c0 = colours % 100;
    const int c1 = colours / 100 % 100 ? colours / 100 % 100 : c0;
    const int c2 = colours / 10000 % 100 ? colours / 10000 % 100 : c1;
    const int c3 = colours / 1000000 % 100 ? colours / 1000000 % 100 : c2;

    // The texts of the axes drawn before this one (its own labels join the list as they are drawn).
    const std::size_t othersBefore = others ? others->size() : 0;
    double vx = x1 - x0, vy = y1 - y0;
    if ((flags & vekaxisvgrid) && !(flags & vekaxishgrid)) vx = 0;
    if (flags & vekaxishgrid) vy = 0;
    const double E = std::sqrt(vx * vx + vy * vy);
    if (!(E > 0) || !std::isfinite(E)) return;
    Frame f{x0, y0, vx / E, vy / E, 0, 0};
    const double J = std::atan2(f.gy, f.gx) * kDegreesPerRadian;
    const double k = vekstate.aspect * vekstate.yscale / vekstate.xscale;
    f.nl = f.gx / k;
    f.nn = k * f.gy;
    const double p = 1 / (f.gy * f.nn + f.gx * f.nl);
    f.nl *= p;
    f.nn *= p;
    const double R = p * 0.9 * size;
    const double tp = (flags & vekaxisticksleft) ? size : 0;
    const double tn = (flags & vekaxisticksright) ? size : 0;
    const bool labelsLeft = flags & vekaxislabelsleft;
    const bool labelsRight = !labelsLeft && (flags & vekaxislabelsright);
    const bool labels = labelsLeft || labelsRight;
    const double labelOffset = labelsLeft ? 0.6 * size + tp : -1.6 * size - tn;
    const bool titleLeft = (flags & vekaxistitleleft) || (!(flags & vekaxistitleright) && labelsLeft);
    double titleOffset = titleLeft ? (labelsLeft ? 2.2 * size + tp : 0.6 * size + tp)
                                         : (labelsRight ? -3.3 * size - tn : -1.7 * size - tn);

    if (!(flags & vekaxisnoline)) line(c3, x0, y0, x0 + vx, y0 + vy);

    std::string multiplier;
    const bool ticksOn = flags & (vekaxisticksleft | vekaxisticksright);
    const bool logAxis = flags & vekaxislog;
    // An empty, inverted or non-positive logarithmic range has no ticks to find.
    const bool rangeOk = lo < hi && std::isfinite(lo) && std::isfinite(hi) && (!logAxis || lo > 0) && spacing > 0;
    if ((ticksOn || labels) && rangeOk) {
        vekticks t;
        const int integer = flags & vekaxisinteger ? 1 : 0;
        if (logAxis) {
            veklogticks(t, lo, hi, std::pow(hi / lo, spacing / E), integer);
            veklogpos(t, lo, hi, E);
            veklogrank(t);
        } else {
            veklinticks(t, lo, hi, (hi - lo) * spacing / E, integer);
            veklinpos(t, lo, hi, E);
            veklinrank(t);
        }
        vekrankorder(t);
        const std::vector<vekfreeinterval> whole{{-1.1 * R, E + 1.1 * R}};
        const std::vector<vekfreeinterval>& room = free ? *free : whole;
        if (labels) {
            multiplier = veklabels(t, R, room, unit);
            if (titleLeft == labelsLeft) {
                std::vector<std::string> texts;
                for (int i = 0; i < t.count(); ++i)
                    if (t.prefix[i] >= 0)
                        texts.push_back(veknumtext(t.labelmantissa[i], t.labelexponent[i]) +
                                        (t.prefix[i] > 0 ? std::string(1, static_cast<char>(t.prefix[i])) : ""));
                if (!texts.empty())
                    titleOffset = titleBaseline(f, E, titleOffset, labelOffset, labelsLeft, size, texts, multiplier);
            }
            // The labels are read with their multiplier: where it cannot be written whole at the
            // labels' size in its room (half the axis, one label character from the title), or
            // would meet a text of another axis, they are left out with it (their ticks stay).
            if (!multiplier.empty()) {
                const double mw = vekfontlength(multiplier.c_str(), size, static_cast<float>(J), 1);
                if (mw > multiplierRoom(E, R) ||
                    (others && overlapsAny(multiplierBox(f, E, mw, titleOffset, size), *others))) {
                    t.prefix.assign(t.count(), -1);
                    multiplier.clear();
                }
            }
        } else {
            t.prefix.assign(t.count(), -1);
        }
        static const double kShort[] = {0.75, 0.5, 0.25};
        static const double kShortOlder[] = {0.7, 0.4, 0.1};
        const double* shorter = vekcurrentbuild() == vekbuild::older ? kShortOlder : kShort;
        // The choice of labels estimates their widths; what is drawn must still stay clear of the
        // labels drawn before it and inside the pane (the outer ends of the free room).
        double paneLow = room.empty() ? 0 : room.front().lower, paneHigh = room.empty() ? E : room.front().upper;
        for (const vekfreeinterval& r : room) {
            paneLow = std::min(paneLow, r.lower);
            paneHigh = std::max(paneHigh, r.upper);
        }
        std::vector<vekfreeinterval> drawn;
        const double legibleGap = R / 4;  // labels that touch read as one number
        auto clear = [&](double from, double to) {
            if (from < paneLow || to > paneHigh) return false;
            for (const vekfreeinterval& o : drawn)
                if (from < o.upper + legibleGap && o.lower < to + legibleGap) return false;
            return true;
        };
        double factor = 1;
        int drops = 0;
        for (int v = 0; v < t.count(); ++v) {
            const int i = t.order[v];
            if (v > 0 && t.rank[i] != t.rank[t.order[v - 1]] && drops < 3) factor = shorter[drops++];
            const double d = t.position[i];
            const bool labelled = t.prefix[i] >= 0;
            if (ticksOn) {
                line(c2, f.px(d, tp * factor), f.py(d, tp * factor), f.px(d, -tn * factor), f.py(d, -tn * factor));
                const int grid = labelled ? kGridLabelled : kGridUnlabelled;
                if (flags & vekaxishgrid) line(grid, f.px(d, 0), y0, f.px(d, 0), y1);
                if (flags & vekaxisvgrid) line(grid, x0, f.py(d, 0), x1, f.py(d, 0));
            }
            if (labels && labelled) {
                std::string text = veknumtext(t.labelmantissa[i], t.labelexponent[i]);
                if (t.prefix[i] > 0) text += static_cast<char>(t.prefix[i]);
                double from = 0, to = 0;
                if (!vekfontfitspan(static_cast<float>(E), size, static_cast<float>(J), text.c_str(), 1, &from, &to) ||
                    !clear(d + from, d + to))
                    continue;
                // Its box in the world, from the baseline to the capital height (an SI letter may
                // reach below the baseline); it must also stay clear of the other axes' labels.
                const double descent = t.prefix[i] > 0 ? 0.3 * size : 0;
                const veklabelbox box = worldBox(f, d + from, d + to, labelOffset - descent, labelOffset + size);
                if (others && overlapsAny(box, *others)) continue;
                if (others) others->push_back(box);
                drawn.push_back({d + from, d + to});
                vekfontfit(c1, static_cast<float>(f.px(d, labelOffset)), static_cast<float>(f.py(d, labelOffset)),
                           static_cast<float>(E), size, static_cast<float>(J), text.c_str(), 1);
            }
        }
    }

    // The title and the multiplier share the title's baseline. The multiplier takes the end of
    // the axis (at most half of it), written at the labels' size (never shrunk: a "*100" too small
    // to read would leave labels that misstate their values), the title the rest, one label
    // character apart. The multiplier's place does not depend on the title, so an axis drawn
    // again without one retraces it.
    const bool titled = (flags & (vekaxistitleleft | vekaxistitleright)) && title && *title;
    const double mw = multiplier.empty() ? 0 : vekfontlength(multiplier.c_str(), size, static_cast<float>(J), 1);
    const double gap = mw > 0 ? R : 0;
    if (titled && E - mw - gap > 0) {
        // The title takes the longest stretch of its room: where the axis runs through the box,
        // the side of the other axis's label area that is longer, and never beside a text of an
        // axis drawn before it (the title of a second axis through the box gives way to the first's).
        const Reach reach = reachOf("()[]{}gjpqy", 1.1 * size);
        const double below = reach.below, above = 1.1 * size + reach.above;
        const auto room = titleRoom(f, E - mw - gap, titleOffset - below, titleOffset + above, R / 4, size / 4, free,
                                    others, othersBefore);
        vekfreeinterval best{0, 0};
        for (const vekfreeinterval& r : room)
            if (r.upper - r.lower > best.upper - best.lower) best = r;
        const double length = best.upper - best.lower, d = (best.lower + best.upper) / 2;
        if (length > 0) {
            const std::string shown = titleForm(title, static_cast<float>(length), size, static_cast<float>(J));
            // Written at 1.1 x the labels' size, or as near to it as the length allows; only a
            // form that fits in no way is left to the fitting's shrinking.
            const double least = vekfontlength(shown.c_str(), size, static_cast<float>(J), 1);
            const double titleSize =
                least > 0 ? std::clamp(0.999 * size * length / least, 1.0 * size, 1.1 * size) : 1.1 * size;
            vekfontfit(c0, static_cast<float>(f.px(d, titleOffset)), static_cast<float>(f.py(d, titleOffset)),
                       static_cast<float>(length), static_cast<float>(titleSize), static_cast<float>(J), shown.c_str(), 1);
            // The axes drawn after this one keep their texts clear of it.
            double from = 0, to = 0;
            if (others && vekfontfitspan(static_cast<float>(length), static_cast<float>(titleSize), static_cast<float>(J),
                                         shown.c_str(), 1, &from, &to))
                others->push_back(worldBox(f, d + from, d + to, titleOffset - below, titleOffset + above));
        }
    }
    if (mw > 0) {
        // (A hair of room over its own width, which a rounded length must not shrink.)
        const double d = E - mw / 2;
        vekfontfit(c1, static_cast<float>(f.px(d, titleOffset)), static_cast<float>(f.py(d, titleOffset)),
                   static_cast<float>(mw * (1 + 1e-6)), size, static_cast<float>(J), multiplier.c_str(), 1);
        // The axes drawn after this one keep their labels and multiplier clear of it.
        if (others) others->push_back(multiplierBox(f, E, mw, titleOffset, size));
    }
}
