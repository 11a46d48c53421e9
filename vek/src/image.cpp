#include "vek/image.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "orvlink.h"
#include "vek/device.h"
#include "vek/lines.h"

void vekimage(int colour, float x0, float y0, float x1, float y1, const signed char* data, int cols, int rows,
              int maxvalue) {
    // A corner that is not a number or infinite has no place on the device.
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) {
        vekflush();
        return;
    }
    vekdevimage(colour, vekdevx(x0), vekdevy(y0), vekdevx(x1), vekdevy(y1), data, cols, rows, maxvalue);
}

void vekdevimage(int, int x0, int y0, int x1, int y1, const signed char* data, int cols, int rows, int maxvalue) {
    vekflush();
    const vekdriver& d = vekcurrent();
    if (!d.grey || !vekstate.opened) return;
    const vekparams& p = vekstate.params;
    if (p.cellwidth < 1 || p.cellheight < 1 || p.greylevels < 1) return;
    // The picture sits inside a frame drawn on the rectangle's edge.
    const long long left = static_cast<long long>(x0) + 1, bottom = static_cast<long long>(y0) + 1;
    const long long ncol = (static_cast<long long>(x1) - 1 - left + 1) / p.cellwidth;
    const long long nrow = (static_cast<long long>(y1) - 1 - bottom + 1) / p.cellheight;
    if (ncol < 1 || nrow < 1 || cols < 1 || rows < 1 || maxvalue < 1 || !data) return;

    // Only the cells that start inside the clip rectangle are walked: a far-off corner would
    // otherwise mean a billion columns.
    auto firstCell = [](long long from, long long clip, int cell) {
        return clip <= from ? 0 : (clip - from + cell - 1) / cell;
    };
    const long long i0 = firstCell(left, vekstate.clipx0, p.cellwidth);
    const long long i1 = std::min(ncol - 1, vekstate.clipx1 < left ? -1 : (vekstate.clipx1 - left) / p.cellwidth);
    const long long j0 = firstCell(bottom, vekstate.clipy0, p.cellheight);
    const long long j1 = std::min(nrow - 1, vekstate.clipy1 < bottom ? -1 : (vekstate.clipy1 - bottom) / p.cellheight);
    if (i0 > i1 || j0 > j1) return;
    const int shown = static_cast<int>(j1 - j0 + 1);

    // Signed bytes hold at most 127: a larger maximum scales the levels but needs no longer table.
    const int top = std::min(maxvalue, 127);
    std::vector<unsigned char> levels, column;
    std::vector<int> sourceRow;
    try {
        levels.resize(top + 1);
        sourceRow.resize(shown);
        column.resize(shown);  // sized by the picture: tall pictures need no fixed limit
    } catch (const std::bad_alloc&) {
        vekfatal("could not get memory buffer");
    }
    // Levels stay inside the device's table: the top value would otherwise map one beyond it.
    const double perValue = static_cast<double>(p.greylevels) / maxvalue;
    for (int v = 0; v <= top; ++v)
        levels[v] = static_cast<unsigned char>(std::min(static_cast<int>(v * perValue + 0.5), p.greylevels - 1));
    const double rowStep = static_cast<double>(rows) / static_cast<double>(nrow);
    for (int j = 0; j < shown; ++j)
        sourceRow[j] = std::min(static_cast<int>(static_cast<double>(j0 + j) * rowStep), rows - 1);
    const double colStep = static_cast<double>(cols) / static_cast<double>(ncol);
    const int y = static_cast<int>(bottom + j0 * p.cellheight);
    for (long long i = i0; i <= i1; ++i) {
        const int c = std::min(static_cast<int>(static_cast<double>(i) * colStep), cols - 1);
        const signed char* src = data + static_cast<long>(c) * rows;
        for (int j = shown - 1, k = 0; j >= 0; --j, ++k) {
            const int v = std::clamp(static_cast<int>(src[sourceRow[j]]), 0, top);
            column[k] = levels[v];
        }
        d.grey(static_cast<int>(left + i * p.cellwidth), y, shown, column.data());
    }
}
