// The evaluation's driver: runs quenly's tracker, the variants of its period method the evaluation
// measures (rules named b-...), and the earlier rules kept for comparison, over 16-bit mono 44.1 kHz
// WAV files, capture buffer by capture buffer as the program does.
//
//   quenly_eval_driver FROM TO LIST
// LIST names one WAV file a line. For each file and each rule, one line on standard output:
//   <file> <rule> <F0 of estimate 0> <F0 of estimate 1> ...
// where estimate j is made when the stream has delivered (j + 1) x 1024 samples (zeros before the
// file's first sample, and after its last up to a whole buffer); 0 is unvoiced. Every rule starts
// with its loudness floor at 1e6, as after a quiet room.
#include <algorithm>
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: quenly_eval_driver FROM TO LIST\n";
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
    };
    for (const Variant& variant : variants) {
      quenly::PeriodMethod method;
      variant.change(method);
      quenly::PitchTracker tracker(method);
      tracker.setRange(range);
      tracker.setFloor(1e6);
      std::vector<double> found;
      // Each estimate is scored on the value it settles on: its track's value when it leaves
      // the track or the stream ends.
      for (size_t b = 0; b < samples.size(); b += quenly::kBufferFrames) {
        tracker.AnalyseBuffer(samples.data() + b, 0);
        found.resize(found.size() + 2);
        const size_t held = std::min(found.size(), size_t(quenly::kTrackLength));
        for (size_t j = 0; j < held; ++j)
          found[found.size() - held + j] = tracker.track(0)[quenly::kTrackLength - held + j];
      }
      Print(file, variant.name, found);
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
