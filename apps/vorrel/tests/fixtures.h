#pragma once
// Small signals and files for the vorrel tests, made here (nothing is read from outside).
#include "recording.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorrel::test {

// A laryngograph-like signal: per cycle a contact pulse (half a sine) over the first `closed`
// share of the period, flat between; periods in samples follow `periods` cyclically.
std::vector<std::int16_t> lxCycles(const std::vector<int>& periods, std::size_t samples, double closed = 0.4,
                                   double amplitude = 12000);
// A sine of `amplitude` at `frequency` Hz.
std::vector<std::int16_t> sine(double frequency, int rate, std::size_t samples, double amplitude);

// A recording holding only TX periods (microseconds), as an ORV file without LX would give.
Recording txRecording(const std::vector<std::int32_t>& periodsUs);

// A scratch directory, removed at destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// WAV files with every field under the test's control (written by the suite's WAV fixture writer).
struct WavSpec {
    int tag = 1, channels = 1, rate = 10000, bits = 16;
    int fmtSize = 16;
    bool dataFirst = false;     // put the data chunk before "fmt "
    int extraChunkSize = -1;    // >= 0: a "junk" chunk of this size (padded when odd) before "fmt "
};
void writeWav(const std::string& path, const WavSpec& spec, const std::vector<std::uint8_t>& data);
std::vector<std::uint8_t> pcm16(const std::vector<std::int16_t>& interleaved);

// An ORV data file holding the given items (empty vectors are left out), SP and LX at `rate`,
// starting `offset` seconds into the recording (TX at 0); LX starts at `lxOffset` when given.
void writeOrv(const std::string& path, const std::vector<std::int16_t>& sp, const std::vector<std::int16_t>& lx,
              const std::vector<std::int32_t>& txUs, int rate, double offset = 0,
              std::optional<double> lxOffset = std::nullopt);
// An item appended as raw bytes, so that its header can say what a damaged file's can: 32-bit
// periods of about 100 frames (type 3) or else 16-bit samples; `held` frames follow the header,
// which claims `claimed`. A frame duration of 0 takes the usual one of its type.
struct RawItem {
    int type = 2;
    int held = 20;
    int claimed = 20;
    double frameduration = 0;
    double offset = 0;
};
void appendRawItem(const std::string& path, const RawItem& item);
// Reads a whole file as bytes.
std::vector<std::uint8_t> readBytes(const std::string& path);
// Every item header of an ORV file, in order.
std::vector<orv::item_header> orvItems(const std::string& path);

}  // namespace vorrel::test
