#include "statistics.h"

#include "fxhistograms.h"
#include "fxscale.h"
#include "title.h"
#include "savefile/replace.h"

#include <cstdarg>
#include <cstdio>

namespace vorrel {
namespace {

__attribute__((format(printf, 1, 2))) std::string format(const char* fmt, ...) {
    char text[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    return text;
}

std::string quoted(const std::string& field) {
    std::string out = "\"";
    for (char c : field) {
        if (c == '"') out += '"';  // an embedded quote is doubled, as CSV readers expect
        out += c;
    }
    return out + "\"";
}

void csvLine(std::string& out, const std::string& label, const std::string& value, const char* unit = nullptr) {
    out += quoted(label) + "," + quoted(value);
    if (unit) out += "," + quoted(unit);
    out += "\r\n";
}

}  // namespace

std::string statisticsFileName(const std::string& path) {
    const auto dot = path.find_last_of('.');
    return dot == std::string::npos ? path : path.substr(0, dot) + ".txt";
}

std::string statisticsTable(const Recording& r) {
    std::string out = "Freq\tDx1\tDx2\tCumDx1\tCumdx2\tPercent\tJitter\tShimmer\n";
    for (int i = 0; i < r.m_nbins; ++i) {
        out += format("%g\t%g\t%g\t%g\t%g\t%g\t%g", BinFrequency(i, 0, r.m_nbins), r.m_dx1[i], r.m_dx2[i],
                      r.m_cum1[i], r.m_cum2[i], i * 100.0 / r.m_nbins, r.m_jitter[i]);
        if (r.hasSP()) out += format("\t%g", r.m_shimmer[i]);
        out += "\n";
    }
    return out;
}

std::string writeStatisticsFile(const Recording& r, const std::string& path) {
    // Old or new: a failed write leaves an existing file as it was.
    const savefile::Outcome out = savefile::replaceFileWith(path, statisticsTable(r));
    if (out.saved()) return {};
    if (out.status == savefile::Status::CannotCreate) return "Could not open '" + path + "'";
    return "Could not write '" + path + "': " + savefile::reason(out.error);
}

std::string statisticsCsv(const Recording& r) {
    std::string out;
    csvLine(out, "Filename", r.m_path);
    csvLine(out, "ORV Items", itemNumber(r.m_sphdr) + "," + itemNumber(r.m_lxhdr) + "," + itemNumber(r.m_txhdr));
    csvLine(out, "Total Time", format("%.1f", r.m_totaltime), "s");
    csvLine(out, "Voice Time", format("%.1f", r.m_voicetime), "s");
    csvLine(out, "Regular Time", format("%.1f", r.m_regulartime), "s");
    csvLine(out, "Regularity", format("%.1f", r.m_voicetime > 0 ? r.m_regulartime * 100 / r.m_voicetime : 0.0), "%");
    csvLine(out, "Close Quotient Mean", format("%.1f", r.m_cqmean), "%");
    csvLine(out, "Close Quotient StdDev", format("%.1f", r.m_cqstd), "%");
    csvLine(out, "Jitter Mean", format("%.1f", r.m_jittermean), "%");
    csvLine(out, "Shimmer Mean", format("%.1f", r.m_shimmermean), "%");
    csvLine(out, "Fx Mode", format("%.1f", FxMode(r)), "Hz");
    csvLine(out, "Fx Mean", format("%.1f", r.m_meanfx), "Hz");
    csvLine(out, "Fx StdDev", format("%.2f", r.m_meanfx * r.m_cov), "Hz");
    csvLine(out, "Fx Coefficient of Variance", format("%.2f", r.m_cov));
    csvLine(out, "Fx Skew", format("%.2f", r.m_skew));
    csvLine(out, "Fx Kurtosis", format("%.2f", r.m_kurtosis));
    for (int p = 0; p <= 100; p += 5) csvLine(out, format("%d%% Percentile", p), format("%.1f", FxPercentile(r, p)), "Hz");
    return out;
}

}  // namespace vorrel
