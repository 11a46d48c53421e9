#pragma once
// The data of one vorrel document: the speech (SP), laryngograph (LX) and excitation-period (TX)
// items of one recording and every histogram and measure computed from them.
//
// Lifecycle: reset() empties it (construction, File New, start of every open); loading
// (loading.h) fills the items; analyse() (analysis.h) fills the results; the crossplot and the
// phonetogram are recomputed by the view each time it draws them. Plain data, no window code.
// An item is present when its samples are held (the optional has a value); an absent item's
// header is zeroed, so it reads as type 0, item 0.
#include "orvlib/format.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorrel {

constexpr int kMaxBins = 128;
constexpr int kPhonLevels = 128;    // whole-decibel energy levels of the phonetogram
constexpr int kPhonWindow = 50;     // levels shown in the phonetogram image

using Histogram = std::array<double, kMaxBins>;

struct Recording {
    std::string m_path;              // file opened (or last saved)
    orv::main_header m_mainhdr{};    // main header of the ORV file opened

    orv::item_header m_sphdr{};
    std::optional<std::vector<std::int16_t>> m_sp;
    orv::item_header m_lxhdr{};
    std::optional<std::vector<std::int16_t>> m_lx;
    std::optional<std::vector<std::int16_t>> m_lxf;  // LX filtered and normalised
    orv::item_header m_txhdr{};
    std::optional<std::vector<std::int32_t>> m_tx;     // periods in TX frames
    std::vector<std::int32_t> m_closed;                // closed-phase duration per period, TX frames

    std::string m_printTitle;

    int m_nbins = kMaxBins;
    Histogram m_dx1{}, m_cum1{};
    int m_ndx1 = 0;
    Histogram m_dx2{}, m_cum2{};
    int m_ndx2 = 0;
    Histogram m_qx{};
    double m_qxmax = 0;
    double m_meanfx = 0, m_cov = 0, m_skew = 0, m_kurtosis = 0;
    double m_cqmean = 0, m_cqstd = 0;
    std::array<std::array<int, kMaxBins>, kMaxBins> m_cxcount{};
    std::array<unsigned char, kMaxBins * kMaxBins> m_cximage{};
    std::array<std::array<double, kPhonLevels>, kMaxBins> m_phon{};
    std::array<unsigned char, kMaxBins * kPhonWindow> m_phonimage{};  // row i holds level offsets 0..49
    std::array<double, 128> m_ellx{}, m_elly{};
    int m_nell = 0;
    Histogram m_jitter{}, m_shimmer{};
    double m_threshold = 0.05;
    double m_maxbin = 0;
    double m_totaltime = 0, m_voicetime = 0, m_regulartime = 0;
    double m_jittermax = 0, m_jittermean = 0;
    double m_shimmermax = 0, m_shimmermean = 0;
    bool m_analysed = false;  // every result above is complete (set by analyse())

    bool hasSP() const { return m_sp.has_value(); }
    bool hasLX() const { return m_lx.has_value(); }
    bool hasTX() const { return m_tx.has_value(); }
    int periodCount() const { return m_tx ? static_cast<int>(m_tx->size()) : 0; }
    double txFrame() const { return m_txhdr.frameduration; }

    // Frees every item and zeroes every result; keeps m_path, m_printTitle and m_mainhdr.
    void reset();
};

}  // namespace vorrel
