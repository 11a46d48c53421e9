/*
 * Runs the model into the ring on a worker thread and hands finished frames to the display. A pass
 * writes frames until it reaches a stop slot fixed at its start. advanceShown raises a counter,
 * and consume gives back the slots that this counter allows. The two sides share only atomic
 * indices, counters and flags, so the order of the stores is what protects a frame's plain data.
 */
#include "simulation.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <system_error>

namespace lamello {

namespace {
// Below normal priority, so that the interface and painting keep up.
void lowerPriority() {
  const auto tid = static_cast<id_t>(syscall(SYS_gettid));
  // getpriority may return -1 as a real nice value, so only errno tells a failure apart, and it
  // must be cleared first. A thread at nice 0 goes to 5, one at 16 stops at 19.
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, tid);
  if (errno == 0) setpriority(PRIO_PROCESS, tid, std::min(nice + 5, 19));
}
}  // namespace

// The fraction is dropped: 200 times at 25 frames per second gives 44100 / 5000 = 8, and 200 times
// at 10 gives 22. Zero or negative arguments give 8 instead of dividing by zero.
int SamplesPerFrame(int slowdown, int framesPerSecond) {
  if (slowdown <= 0 || framesPerSecond <= 0) return 8;
  return 44100 / (slowdown * framesPerSecond);
}

Simulation::Simulation(std::function<double()> source) : source_(std::move(source)) {}

Simulation::~Simulation() {
  // Waits and then joins, since destroying a std::thread that is still joinable ends the program.
  waitForWorker();
  if (worker_.joinable()) worker_.join();
}

void Simulation::setSamplesPerFrame(int count) {
  // At least 1 so that a frame is never empty, and at most kMaxFrameSamples because a frame's
  // input and hair-cell rows are that long.
  samplesPerFrame_.store(std::clamp(count, 1, kMaxFrameSamples), std::memory_order_relaxed);
}

void Simulation::pass() {
  // Taken once, so slots the display frees during the pass wait for the next one. With the read
  // index at 0 the stop is 18, and a pass from slot 0 fills slots 0 to 17.
  const int stop = (readIndex_.load(std::memory_order_acquire) + kRingSize - 2) % kRingSize;
  double runningPeak = 0.0;
  while (writeIndex_.load(std::memory_order_relaxed) != stop) {
    const int w = writeIndex_.load(std::memory_order_relaxed);
    SimFrame& frame = frames_[w];
    frame.ready.store(0, std::memory_order_relaxed);
    frame.number.store(producedCount_.load(std::memory_order_relaxed), std::memory_order_relaxed);
    // Each frame starts from the excitation of the slot before it; adding kRingSize keeps the
    // index positive, so slot 0 takes from slot 19.
    frame.excitation = frames_[(w + kRingSize - 1) % kRingSize].excitation;
    // The count is taken once per frame and kept with it, so a configuration change never makes
    // the display read samples a frame does not hold.
    const int count = samplesPerFrame_.load(std::memory_order_relaxed);
    frame.count = count;
    for (int i = 0; i < count; ++i) model_.step(source_(), i, frame, runningPeak);
    // runningPeak is declared outside the loop, so it is not reset between frames and starts from
    // 0 again with each pass.
    frame.peak = static_cast<float>(runningPeak) * 0.5f;
    frame.ready.store(1, std::memory_order_release);
    producedCount_.fetch_add(1, std::memory_order_release);
    // Moved last: consume treats a slot as finished once the write index has passed it, so the
    // data, the flag and the count must be stored before.
    writeIndex_.store((w + 1) % kRingSize, std::memory_order_release);
  }
  workerActive_.store(0, std::memory_order_release);
}

bool Simulation::startPass() {
  if (!valid()) return false;
  // Set before the thread exists, so that workerActive() is already true when this returns and a
  // following tick cannot start a second pass.
  workerActive_.store(1, std::memory_order_release);
  // Assigning a new thread to one that is still joinable would end the program, so the old one is
  // joined first.
  if (worker_.joinable()) worker_.join();  // the previous pass has ended (workerActive was 0)
  try {
    worker_ = std::thread([this] {
      lowerPriority();
      pass();
    });
  } catch (const std::system_error&) {
    workerActive_.store(0, std::memory_order_release);  // the next tick retries
    return false;
  }
  return true;
}

void Simulation::runPassHere() {
  if (!valid()) return;
  workerActive_.store(1, std::memory_order_release);
  pass();
}

void Simulation::waitForWorker() {
  while (workerActive()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

void Simulation::resetForStart() {
  shownCounter_ = 0;
  producedCount_.store(0, std::memory_order_relaxed);
  writeIndex_.store(0, std::memory_order_relaxed);
  readIndex_.store(0, std::memory_order_relaxed);
  for (SimFrame& frame : frames_) frame.ready.store(0, std::memory_order_relaxed);
  model_.clearGammatone();
}

void Simulation::advanceShown() {
  // Never goes past the number of frames produced, so when the worker falls behind, the display
  // waits instead of building up a lead.
  if (shownCounter_ < producedCount_.load(std::memory_order_acquire)) ++shownCounter_;
}

bool Simulation::ringHasRoom() const {
  // The same distance at which pass() stops: with the write index at 18 and the read index at 0,
  // 20 % 20 equals 0 and there is no room.
  return (writeIndex_.load(std::memory_order_acquire) + 2) % kRingSize != readIndex_.load(std::memory_order_relaxed);
}

bool Simulation::startPassIfRoom() {
  if (!ringHasRoom() || workerActive()) return false;
  return startPass();
}

void Simulation::consumeSlot(int slot, const std::function<void(const SimFrame&)>& sink) {
  SimFrame& frame = frames_[slot];
  // A slot that is not ready is still given back, but it reaches neither the sink nor the copy in
  // shown_.
  if (frame.ready.load(std::memory_order_acquire)) {
    if (sink) sink(frame);
    shown_.count = frame.count;
    shown_.peak = frame.peak;
    shown_.membrane = frame.membrane;
    shown_.excitation = frame.excitation;
  }
  frame.ready.store(0, std::memory_order_relaxed);
  lastShown_ = slot;
  // Stored after the last use of the frame, because it lets a later pass write into this slot.
  readIndex_.store((slot + 1) % kRingSize, std::memory_order_release);
}

int Simulation::consume(const std::function<void(const SimFrame&)>& sink) {
  int consumed = 0;
  // The write index is tested first: a slot at the write index may be being written right now.
  for (;;) {
    const int r = readIndex_.load(std::memory_order_relaxed);
    if (r == writeIndex_.load(std::memory_order_acquire)) break;
    // Frame numbers start at 0, so a counter of 3 lets frames 0, 1 and 2 go, as many in one call
    // as have piled up since the last paint.
    if (frames_[r].number.load(std::memory_order_relaxed) >= shownCounter_) break;
    consumeSlot(r, sink);
    ++consumed;
  }
  // The frame whose number equals the counter goes out too if it is complete: with a counter of 3,
  // that is frame 3.
  const int r = readIndex_.load(std::memory_order_relaxed);
  if (r != writeIndex_.load(std::memory_order_acquire) &&
      frames_[r].number.load(std::memory_order_relaxed) == shownCounter_ &&
      frames_[r].ready.load(std::memory_order_acquire)) {
    consumeSlot(r, sink);
    ++consumed;
  }
  return consumed;
}

int Simulation::unconsumed() const {
  // Adding kRingSize handles a write index that has wrapped: write 2 and read 18 give (2 - 18 +
  // 20) % 20 = 4.
  return (writeIndex() - readIndex() + kRingSize) % kRingSize;
}

}  // namespace lamello
