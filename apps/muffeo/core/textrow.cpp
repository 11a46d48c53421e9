#include "textrow.h"

#include <algorithm>

namespace muffeo {

namespace {

// Places the texts of `kept` (indices, in row order) into `edges`; false when they do not fit.
bool placeAll(std::span<const RowText> texts, const std::vector<int>& kept, int gap, int left, int right,
              std::vector<int>& edges)
{
    if (kept.empty())
        return true;
    // Each text pushed right off the one before it, then pulled back left from the row's end.
    for (size_t k = 0; k < kept.size(); ++k) {
        const int i = kept[k];
        edges[i] = texts[i].wanted;
        if (k > 0)
            edges[i] = std::max(edges[i], edges[kept[k - 1]] + texts[kept[k - 1]].width + gap);
    }
    for (size_t k = kept.size(); k-- > 0;) {
        const int i = kept[k];
        const int limit = k + 1 < kept.size() ? edges[kept[k + 1]] - gap : right;
        edges[i] = std::min(edges[i], limit - texts[i].width);
    }
    for (const int i : kept)
        if (edges[i] < left)
            return false;
    return true;
}

}  // namespace

std::vector<int> PlaceAlongRow(std::span<const RowText> texts, int gap, int left, int right)
{
    std::vector<int> edges(texts.size(), kLeftOut);
    std::vector<int> kept;
    for (size_t i = 0; i < texts.size(); ++i)
        kept.push_back(int(i));
    while (!placeAll(texts, kept, gap, left, right, edges)) {
        kept.erase(kept.size() >= 2 ? kept.end() - 2 : kept.begin());
        std::fill(edges.begin(), edges.end(), kLeftOut);
    }
    return edges;
}

}  // namespace muffeo
