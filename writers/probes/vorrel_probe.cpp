// Writer probe for vorrel's saves: the signals as a WAV file, the statistics table as a text file,
// and the signals and periods as items of an ORV data file. See probemain.h.
#include "probemain.h"
#include "apps_probe_common.h"

#include "orvlib/fatalguard.h"
#include "orvlib/orv.h"
#include "saving.h"
#include "statistics.h"
#include "wavgen/wavfile.h"

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <unistd.h>

using namespace vorrel;

namespace {

// Builds a whole recording from a tag, hands it to one of three savers, and judges the outcome by
// building the recording again and comparing it with what is in the folder. recordingOf is
// therefore the shared reference: a tag must give the same data in the saving process and in the
// checking one. The ORV functions also set the library's environment before they call it. Contents
// that match neither the tag nor "prepare" count as damage.
constexpr int kFrames = 8000;  // of each signal: several writes

std::string wavFile(const std::string& dir) { return dir + "/take.wav"; }
std::string statsFile(const std::string& dir) { return dir + "/take.txt"; }
std::string orvFile(const std::string& dir) { return dir + "/take.orv"; }

// Overwrites inherited values (the last argument 1), so that both variables point inside DIR; it
// has to run before the ORV calls that follow it.
void useDir(const std::string& dir) {
  ::setenv("ORVBASE", (dir + "/base").c_str(), 1);
  ::setenv("ORV_MACHINE_KEYS", (dir + "/no-machine-keys").c_str(), 1);
}

// SP and LX at 16 kHz, periods and histograms, all told apart by the tag.
Recording recordingOf(const std::string& tag) {
  // LX is made from the tag with "lx" added, so its samples are drawn apart from SP's and the WAV
  // check can tell the channels from each other.
  Recording r;
  orv::orvnewheader(r.m_sphdr, 1, 0, 2, 1, 1.0 / 16000, 0, 1, 0, 0);
  orv::orvnewheader(r.m_lxhdr, 2, 0, 2, 1, 1.0 / 16000, 0, 1, 0, 0);
  orv::orvnewheader(r.m_txhdr, 3, 0, 4, 1, 0.000001, 0, 0, 0, 1);
  r.m_sp.emplace(kFrames);
  r.m_lx.emplace(kFrames);
  for (int i = 0; i < kFrames; ++i) {
    (*r.m_sp)[std::size_t(i)] = appprobe::sampleOf(tag, i);
    (*r.m_lx)[std::size_t(i)] = appprobe::sampleOf(tag + "lx", i);
  }
  // A seed with remainder 234 gives the period value 10234. The header's frame count is set by
  // hand below and must stay equal to the 300 here.
  r.m_tx.emplace(300, 10000 + static_cast<std::int32_t>(appprobe::seedOf(tag) % 1000));
  r.m_txhdr.numframes = 300;
  r.m_nbins = 128;
  for (int i = 0; i < r.m_nbins; ++i) r.m_dx1[std::size_t(i)] = appprobe::sampleOf(tag, i) * 0.001;
  r.m_path = "/rec/" + tag + ".wav";
  return r;
}

Notify printer() {
  return [](const std::string& text, bool) { std::printf("%s\n", text.c_str()); };
}

// WAV: 0 when the file holds the tag's signals; 1 when the prepared ones or none.
int prepareWav(const std::string& dir) { return saveWavFile(recordingOf("prepare"), wavFile(dir), printer()) ? 0 : 1; }
int saveWav(const std::string& dir, const std::string& tag) {
  // The recording is built before the mark, so that faults fall on the save and not on making its
  // data.
  const Recording r = recordingOf(tag);
  writerprobe::markSaveBegins();
  return saveWavFile(r, wavFile(dir), printer()) ? 0 : 1;
}
int checkWav(const std::string& dir, const std::string& tag) {
  if (::access(wavFile(dir).c_str(), F_OK) != 0) return 1;
  const auto wav = wavgen::readWav(wavFile(dir));
  if (!wav || wav->format.channels != 2) return 2;
  const auto samples = wav->samples16();
  auto holds = [&](const std::string& t) {
    const Recording r = recordingOf(t);
    // The size is compared before indexing, which keeps the loop inside the samples. The channels
    // are interleaved: frame 5 has SP at index 10 and LX at 11, and 8000 frames make 16000
    // samples.
    if (samples.size() != std::size_t(kFrames) * 2) return false;
    for (int i = 0; i < kFrames; ++i)
      if (samples[std::size_t(2 * i)] != (*r.m_sp)[std::size_t(i)] || samples[std::size_t(2 * i + 1)] != (*r.m_lx)[std::size_t(i)])
        return false;
    return true;
  };
  return holds(tag) ? 0 : holds("prepare") ? 1 : 2;
}

// Statistics: the table of the tag's recording.
int report(const std::string& failed) {
  // An empty string stands for success; other text is the message to print for a failed save.
  if (failed.empty()) return 0;
  std::printf("%s\n", failed.c_str());
  return 1;
}
int prepareStats(const std::string& dir) { return report(writeStatisticsFile(recordingOf("prepare"), statsFile(dir))); }
int saveStats(const std::string& dir, const std::string& tag) {
  const Recording r = recordingOf(tag);
  writerprobe::markSaveBegins();
  return report(writeStatisticsFile(r, statsFile(dir)));
}
int checkStats(const std::string& dir, const std::string& tag) {
  std::string text;
  if (!appprobe::readWhole(statsFile(dir), text)) return 1;
  // The expected text is generated anew and compared whole, so a table cut short matches neither
  // recording and gives 2.
  return text == statisticsTable(recordingOf(tag)) ? 0 : text == statisticsTable(recordingOf("prepare")) ? 1 : 2;
}

// ORV: SP, LX, TX (and the TR track) saved into a data file, replacing the last save's items.
int prepareOrv(const std::string& dir) {
  useDir(dir);
  return saveOrvItems(recordingOf("prepare"), orvFile(dir), printer()) ? 0 : 1;
}
int saveOrv(const std::string& dir, const std::string& tag) {
  useDir(dir);
  const Recording r = recordingOf(tag);
  writerprobe::markSaveBegins();
  return saveOrvItems(r, orvFile(dir), printer()) ? 0 : 1;
}
int checkOrv(const std::string& dir, const std::string& tag) {
  useDir(dir);
  // Stays 2 unless the guarded body reaches its verdict, so a failed open or a file without an SP
  // item counts as unreadable.
  int result = 2;
  orv::orvguarded([&] {
    const int fd = orv::orvopenfile(orvFile(dir), "r", nullptr);
    if (fd < 0) return;
    std::vector<std::int16_t> sp(kFrames + 1);
    orv::item_header item{};
    bool found = false;
    std::string holds;
    while (orv::orvnextitem(fd, &item)) {
      // Type 1 is the SP item, as set in recordingOf; the verdict rests on its samples, and the
      // other items are passed over.
      if (item.datatype != 1) continue;
      found = true;
      // Leaving the loop here still closes the file below; with no match noted so far, the result
      // is 2.
      if (item.numframes != kFrames ||
          orv::orvreadframes(fd, 0, kFrames, sp.data(), sp.size() * sizeof(std::int16_t)) != kFrames)
        break;
      for (const std::string& t : {tag, std::string("prepare")}) {
        const Recording r = recordingOf(t);
        if (std::equal(r.m_sp->begin(), r.m_sp->end(), sp.begin())) holds = t;
      }
    }
    orv::orvclosefile(fd);
    if (found) result = holds == tag ? 0 : holds == "prepare" ? 1 : 2;
  });
  return result;
}

const writerprobe::Writer kWriters[] = {
    {"wav", prepareWav, saveWav, checkWav},
    {"stats", prepareStats, saveStats, checkStats},
    {"orv", prepareOrv, saveOrv, checkOrv},
};

}  // namespace

int main(int argc, char** argv) {
  return writerprobe::run(argc, argv, kWriters, static_cast<int>(std::size(kWriters)));
}
