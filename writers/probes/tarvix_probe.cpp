// Writer probe for tarvix's Save Audio: the output written as a 16-bit mono WAV file. See
// probemain.h.
#include "probemain.h"
#include "apps_probe_common.h"

#include "wavinput.h"
#include "wavwriter.h"

#include <cstdio>
#include <unistd.h>

using namespace tarvix;

namespace {

// Makes a waveform from a tag, saves it through WriteWavFile and judges the file by making the
// samples again and comparing each one. Saving and checking share no state but the file, so both
// depend on sampleOf giving the same value for the same tag and index.
constexpr int kSamples = 20000;  // several writes

std::string wavFile(const std::string& dir) { return dir + "/out.wav"; }

sigclass::Waveform outputOf(const std::string& tag) {
  // The waveform is indexed from 1 to kSamples inclusive, here and in check.
  sigclass::Waveform w(kSamples, 12800);
  for (int i = 1; i <= kSamples; ++i) w[i] = appprobe::sampleOf(tag, i);
  return w;
}

int write(const std::string& dir, const std::string& tag) {
  switch (WriteWavFile(wavFile(dir), outputOf(tag), kSamples, 12800, 32000.0)) {
    case WavWriteResult::Written: return 0;
    case WavWriteResult::OpenFailed: std::printf("Failed to open file\n"); return 1;
    case WavWriteResult::WriteFailed: std::printf("Write error on file\n"); return 1;
  }
  return 1;
}

int prepare(const std::string& dir) { return write(dir, "prepare"); }
int save(const std::string& dir, const std::string& tag) {
  writerprobe::markSaveBegins();
  return write(dir, tag);
}
// The output's peak is 32000, so the samples are written as they are.
int check(const std::string& dir, const std::string& tag) {
  if (::access(wavFile(dir).c_str(), F_OK) != 0) return 1;
  const auto read = ReadWavFile(wavFile(dir));
  // The length is settled first, so the loops below stay within the waveform that was read.
  if (!read || read->Length() != kSamples) return 2;
  auto holds = [&](const std::string& t) {
    for (int i = 1; i <= kSamples; ++i)
      if ((*read)[i] != appprobe::sampleOf(t, i)) return false;
    return true;
  };
  // Samples of neither the tag nor the prepared file give 2, even when the file reads without
  // error.
  return holds(tag) ? 0 : holds("prepare") ? 1 : 2;
}

const writerprobe::Writer kWriters[] = {{"wav", prepare, save, check}};

}  // namespace

int main(int argc, char** argv) {
  return writerprobe::run(argc, argv, kWriters, static_cast<int>(std::size(kWriters)));
}
