#pragma once
// Placing fixed texts along one row so that they can be read: each text wants a left edge of its
// own; where it would meet its neighbour it moves the least that clears it, and texts that cannot
// all fit between the row's ends are left out, the inner ones first (the next-to-last, then the
// one before it, ...), so the two ends of a scale stay.

#include <span>
#include <vector>

namespace muffeo {

struct RowText {
    int wanted = 0;  // the left edge the text would have on its own
    int width = 0;
};

constexpr int kLeftOut = -1;

// The left edge of each text (kLeftOut for a text left out), keeping at least `gap` pixels between
// neighbours and every text within left .. right.
std::vector<int> PlaceAlongRow(std::span<const RowText> texts, int gap, int left, int right);

}  // namespace muffeo
