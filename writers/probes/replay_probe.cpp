// Writer probe for the file sound device's replay file (SUITE_SOUND=file, SUITE_SOUND_OUT: every
// replay rewrites it in place, the header brought up to date after each block). See probemain.h.
//
// A save replays a short sound made from TAG through platform::playBlocking into DIR/replay.wav.
// The device reports a failed write only on standard error ("sound: cannot write to ..."; the
// replay goes on), so the probe reads its own standard error to tell a failed save.
#include "probemain.h"
#include "probetag.h"

#include "platform/soundbackend.h"
#include "wavgen/wavfile.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kRate = 8000;

std::string replayPath(const std::string& dir) { return dir + "/replay.wav"; }

std::vector<std::int16_t> samples(const std::string& tag) {
  std::uint32_t x = writerprobe::tagNumber(tag);
  std::vector<std::int16_t> out(kRate / 5);  // 0.2 s
  for (std::int16_t& s : out) {
    x = x * 1664525u + 1013904223u;
    s = std::int16_t(x >> 16);
  }
  return out;
}

int replay(const std::string& dir, const std::string& tag, bool mark) {
  ::setenv("SUITE_SOUND", "file", 1);
  ::setenv("SUITE_SOUND_CLOCK", "real", 1);
  ::setenv("SUITE_SOUND_OUT", replayPath(dir).c_str(), 1);
  // The device's messages go to a pipe of ours, then on to standard error.
  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_NONBLOCK) != 0) return 1;
  const int stderrCopy = ::dup(2);
  ::dup2(pipeEnds[1], 2);
  if (mark) writerprobe::markSaveBegins();
  const std::vector<std::int16_t> sound = samples(tag);
  const auto result = platform::playBlocking(sound.data(), sound.size(), kRate, 1);
  ::dup2(stderrCopy, 2);
  ::close(pipeEnds[1]);
  std::string said;
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) said.append(buffer, std::size_t(n));
  ::close(pipeEnds[0]);
  std::fputs(said.c_str(), stderr);
  if (result != platform::BlockingPlayResult::Played) {
    std::printf("replay failed (%d)\n", int(result));
    return 1;
  }
  return said.find("cannot write") == std::string::npos ? 0 : 1;
}

int prepare(const std::string& dir) { return replay(dir, "old", false); }

int save(const std::string& dir, const std::string& tag) { return replay(dir, tag, true); }

// 0: the replay of TAG whole; 1: no file, or a WAV of other samples; 2: a file that does not read.
int check(const std::string& dir, const std::string& tag) {
  if (::access(replayPath(dir).c_str(), F_OK) != 0) return 1;
  const auto wav = wavgen::readWav(replayPath(dir));
  if (!wav || wav->format != wavgen::WavFormat{kRate, 1, 16}) return 2;
  return wav->samples16() == samples(tag) ? 0 : 1;
}

const writerprobe::Writer kWriters[] = {{"replay", prepare, save, check}};

}  // namespace

int main(int argc, char** argv) { return writerprobe::run(argc, argv, kWriters, 1); }
