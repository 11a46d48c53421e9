// The evaluation's driver: runs quenly's tracker, the variants of its period method the evaluation
// measures (rules named b-...), and the earlier rules kept for comparison, over 16-bit mono 44.1 kHz
// WAV files, capture buffer by capture buffer as the program does.
//
//   quenly_eval_driver FROM TO LIST [candidates]
// With "candidates", for quenly's tracker only (floor 1e6), one line per estimate instead:
//   <file> candidates <j> <shown 0/1> <F0>:<strength> ... (the unvoiced candidate as 0:<strength>)
// LIST names one WAV file a line. For each file and each rule, one line on standard output:
//   <file> <rule> <F0 of estimate 0> <F0 of estimate 1> ...
// where estimate j is made when the stream has delivered (j + 1) x 1024 samples (zeros before the
// file's first sample, and after its last up to a whole buffer); 0 is unvoiced. Every rule starts
// with its loudness floor at 1e6, as after a quiet room, but "quenly-start", the tracker as the
// program builds it (floor 1e10, so the file's first window above 1e6 sets it). "quenly-6dB",
// "quenly-12dB", "quenly-start-6dB" and "quenly-start-12dB" read the file 6 and 12 dB down
// (samples scaled and rounded).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "earlier_rules.h"
#include "pitchtracker.h"

namespace {

std::uint32_t le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t le16(const unsigned char* p) { return std::uint16_t(p[0] | (p[1] << 8)); }

// The samples of a 16-bit mono 44.1 kHz PCM WAV file; false with a message when it is not one.
bool ReadWav(const std::string& path, std::vector<std::int16_t>& samples, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    error = "not a RIFF WAVE file";
    return false;
  }
  bool format = false;
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const std::uint32_t size = le32(&bytes[at + 4]);
    const size_t body = at + 8;
    if (body + size > bytes.size()) break;
    if (std::memcmp(&bytes[at], "fmt ", 4) == 0 && size >= 16) {
      format = le16(&bytes[body]) == 1 && le16(&bytes[body + 2]) == 1 && le32(&bytes[body + 4]) == 44100 &&
               le16(&bytes[body + 14]) == 16;
      if (!format) {
        error = "not 16-bit mono PCM at 44100 Hz";
        return false;
      }
    } else if (std::memcmp(&bytes[at], "data", 4) == 0 && format) {
      samples.resize(size / 2);
      for (size_t i = 0; i < samples.size(); ++i) samples[i] = std::int16_t(le16(&bytes[body + 2 * i]));
      return true;
    }
    at = body + size + (size & 1);
  }
  error = "no format or data chunk";
  return false;
}

void Print(const std::string& file, const char* rule, const std::vector<double>& f) {
  std::cout << file << ' ' << rule;
  for (double v : f) std::cout << ' ' << v;
  std::cout << '\n';
}

// The estimates of a tracker of the given method over whole buffers of samples, each scored on
// the value it settles on: its track's value when it leaves the track or the stream ends. A floor
// of 0 leaves the tracker's own first floor (as the program builds it).
std::vector<double> Settled(const quenly::PeriodMethod& method, const quenly::PitchRange& range,
                            const std::vector<std::int16_t>& samples, double floor) {
  quenly::PitchTracker tracker(method);
  tracker.setRange(range);
  if (floor > 0) tracker.setFloor(floor);
  std::vector<double> found;
  for (size_t b = 0; b < samples.size(); b += quenly::kBufferFrames) {
    tracker.AnalyseBuffer(samples.data() + b, 0);
    found.resize(found.size() + 2);
    const size_t held = std::min(found.size(), size_t(quenly::kTrackLength));
    for (size_t j = 0; j < held; ++j) found[found.size() - held + j] = tracker.track(0)[quenly::kTrackLength - held + j];
  }
  return found;
}

// Each estimate's candidates as the path search takes them, the tracker fed as AnalyseBuffer feeds
// it (the last two buffers, one hop at a time).
void PrintCandidates(const std::string& file, const quenly::PitchRange& range, const std::vector<std::int16_t>& samples) {
  quenly::PitchTracker tracker;
  tracker.setRange(range);
  tracker.setFloor(1e6);
  std::vector<double> history(quenly::kHistorySize, 0.0);
  for (size_t at = 0, j = 0; at + quenly::kHop <= samples.size(); at += quenly::kHop, ++j) {
    std::copy(history.begin() + quenly::kHop, history.end(), history.begin());
    std::copy(samples.begin() + at, samples.begin() + at + quenly::kHop, history.end() - quenly::kHop);
    tracker.EstimatePitch(history.data(), quenly::kHistorySize);
    std::cout << file << " candidates " << j << ' ' << tracker.shown();
    for (const quenly::Candidate& c : tracker.frameCandidates())
      std::cout << ' ' << (c.lag > 0 ? quenly::kSampleRate / c.lag : 0) << ':' << c.strength;
    std::cout << '\n';
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool candidates = argc == 5 && std::string(argv[4]) == "candidates";
  if (argc != 4 && !candidates) {
    std::cerr << "usage: quenly_eval_driver FROM TO LIST [candidates]\n";
    return 2;
  }
  const quenly::PitchRange range{std::stoi(argv[1]), std::stoi(argv[2]), 0};
  std::ifstream list(argv[3]);
  if (!list) {
    std::cerr << "cannot read " << argv[3] << "\n";
    return 2;
  }
  std::cout.precision(8);
  std::string file;
  while (std::getline(list, file)) {
    if (file.empty()) continue;
    std::vector<std::int16_t> samples;
    std::string error;
    if (!ReadWav(file, samples, error)) {
      std::cerr << file << ": " << error << "\n";
      return 1;
    }
    samples.resize((samples.size() + quenly::kBufferFrames - 1) / quenly::kBufferFrames * quenly::kBufferFrames, 0);

    if (candidates) {
      PrintCandidates(file, range, samples);
      continue;
    }
    // The tracker as built, then each departure from its method the evaluation measures.
    struct Variant {
      const char* name;
      void (*change)(quenly::PeriodMethod&);
    };
    const Variant variants[] = {
        {"quenly", [](quenly::PeriodMethod&) {}},
        {"b-displayed-range", [](quenly::PeriodMethod& m) { m.displayedRangeOnly = true; }},
        {"b-no-pruning", [](quenly::PeriodMethod& m) { m.pruneWeakPeaks = false; }},
        {"b-no-unvoiced", [](quenly::PeriodMethod& m) { m.unvoicedCandidate = false; }},
        {"b-none", [](quenly::PeriodMethod& m) { m = {false, false, false, false, 0, true}; }},
        {"b-step-corrected", [](quenly::PeriodMethod& m) { m.timeStepCorrection = true; }},
        {"b-forward", [](quenly::PeriodMethod& m) { m.settleFrames = 0; }},
        {"b-settled-4", [](quenly::PeriodMethod& m) { m.settleFrames = 4; }},
        {"b-settled-16", [](quenly::PeriodMethod& m) { m.settleFrames = 16; }},
        {"b-no-voicing-rule", [](quenly::PeriodMethod& m) { m.voicingRule = false; }},
        {"b-cut-at-gaps", [](quenly::PeriodMethod& m) { m.searchTurnedAway = false; }},
        {"b-no-silence-threshold", [](quenly::PeriodMethod& m) { m.silenceThreshold = false; }},
    };
    for (const Variant& variant : variants) {
      quenly::PeriodMethod method;
      variant.change(method);
      Print(file, variant.name, Settled(method, range, samples, 1e6));
    }
    // The program's own tracker from its start, and both at lower input levels.
    Print(file, "quenly-start", Settled({}, range, samples, 0));
    for (const int db : {6, 12}) {
      std::vector<std::int16_t> down(samples.size());
      const double gain = std::pow(10.0, -db / 20.0);
      for (size_t i = 0; i < samples.size(); ++i) down[i] = std::int16_t(std::lround(samples[i] * gain));
      Print(file, ("quenly-" + std::to_string(db) + "dB").c_str(), Settled({}, range, down, 1e6));
      Print(file, ("quenly-start-" + std::to_string(db) + "dB").c_str(), Settled({}, range, down, 0));
    }

    // The earlier rules read the last 2048 samples at every hop.
    std::vector<double> stream(quenly::kWindowSize - quenly::kHop, 0.0);
    stream.insert(stream.end(), samples.begin(), samples.end());
    for (quenly_eval::Rule rule : {quenly_eval::Rule::kToday, quenly_eval::Rule::kPlain}) {
      quenly_eval::EarlierRules rules(quenly::sanitizeRange(range));
      std::vector<double> f;
      for (size_t end = quenly::kWindowSize; end <= stream.size(); end += quenly::kHop)
        f.push_back(rules.Estimate(stream.data() + end - quenly::kWindowSize, quenly::kWindowSize, rule));
      Print(file, rule == quenly_eval::Rule::kToday ? "today" : "plain", f);
    }
  }
  return 0;
}
