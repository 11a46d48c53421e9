#include "vek/image.h"

#include <algorithm>
#include <new>
#include <vector>

#include "orvlink.h"
#include "vek/device.h"
#include "vek/lines.h"

void vekimage(int colour, float x0, float y0, float x1, float y1, const signed char* data, int cols, int rows,
              int maxvalue) {
    vekdevimage(colour, vekdevx(x0), vekdevy(y0), vekdevx(x1), vekdevy(y1), data, cols, rows, maxvalue);
}

void vekdevimage(int, int x0, int y0, int x1, int y1, const signed char* data, int cols, int rows, int maxvalue) {
    vekflush();
    const vekdriver& d = vekcurrent();
    if (!d.grey || !vekstate.opened) return;
    x0 += 1;
    y0 += 1;
    x1 -= 1;
    y1 -= 1;
    const vekparams& p = vekstate.params;
    if (p.cellwidth < 1 || p.cellheight < 1 || p.greylevels < 1) return;
    const int ncol = (x1 - x0 + 1) / p.cellwidth;
    const int nrow = (y1 - y0 + 1) / p.cellheight;
    if (ncol < 1 || nrow < 1 || cols < 1 || rows < 1 || maxvalue < 1 || !data) return;

    std::vector<unsigned char> levels, column;
    std::vector<int> sourceRow;
    try {
        levels.resize(maxvalue + 1);
        sourceRow.resize(nrow);
        column.resize(nrow);  // sized by the picture: tall pictures need no fixed limit
    } catch (const std::bad_alloc&) {
        vekfatal("could not get memory buffer");
    }
    // Levels stay inside the device's table: the top value would otherwise map one beyond it.
    const double perValue = static_cast<double>(p.greylevels) / maxvalue;
    for (int v = 0; v <= maxvalue; ++v)
        levels[v] = static_cast<unsigned char>(std::min(static_cast<int>(v * perValue + 0.5), p.greylevels - 1));
    const double rowStep = static_cast<double>(rows) / nrow;
    for (int j = 0; j < nrow; ++j) sourceRow[j] = std::min(static_cast<int>(j * rowStep), rows - 1);
    const double colStep = static_cast<double>(cols) / ncol;
    int x = x0;
    for (int i = 0; i < ncol; ++i, x += p.cellwidth) {
        const int c = std::min(static_cast<int>(i * colStep), cols - 1);
        const signed char* src = data + static_cast<long>(c) * rows;
        for (int j = nrow - 1, k = 0; j >= 0; --j, ++k) {
            const int v = std::clamp(static_cast<int>(src[sourceRow[j]]), 0, maxvalue);
            column[k] = levels[v];
        }
        d.grey(x, y0, nrow, column.data());
    }
}
