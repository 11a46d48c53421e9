#pragma once
// Simulation: the cochlear model run in slow motion by a worker thread into a ring of 20 frames,
// and the display's side of the ring. No window.
//
// Threads: the user-interface thread owns the Simulation and calls everything here except the
// pass itself; one worker pass at a time (a std::thread below normal priority) fills the ring up
// to two slots short of where the display stood when the pass began, then ends. The ring needs no
// lock: the worker stores a frame's data, then its ready flag (release), then the produced count
// and the write index (release); the display loads the write index and a frame's ready flag
// (acquire) before it reads the frame, and stores the advanced read index (release) after.
//
// Lifecycle: build (the model is designed; check valid()); Start calls waitForWorker() and
// resetForStart(), then startPass(); the frame timer calls advanceShown() and startPassIfRoom();
// every paint calls consume(). The destructor waits for a running pass before freeing anything.

#include <atomic>
#include <functional>
#include <thread>

#include "cochlearmodel.h"
#include "simframe.h"

namespace lamello {

constexpr int kRingSize = 20;

// 44100 / (slowdown x frames per second), integer division.
int SamplesPerFrame(int slowdown, int framesPerSecond);

class Simulation {
 public:
  // source: the next input sample (called on the worker thread).
  explicit Simulation(std::function<double()> source);
  ~Simulation();
  Simulation(const Simulation&) = delete;
  Simulation& operator=(const Simulation&) = delete;

  bool valid() const { return model_.valid(); }
  CochlearModel& model() { return model_; }
  const CochlearModel& model() const { return model_; }

  // --- pacing settings (user-interface thread; the worker reads the count once per frame)
  void setSamplesPerFrame(int count);
  int samplesPerFrame() const { return samplesPerFrame_.load(std::memory_order_relaxed); }

  // --- worker passes
  // True while a pass runs or is about to start.
  bool workerActive() const { return workerActive_.load(std::memory_order_acquire); }
  // Sets workerActive and starts a pass on its own thread; when the thread cannot be started,
  // clears it again and returns false.
  bool startPass();
  // Runs one pass on the calling thread (tests, benchmarks); workerActive must be 0.
  void runPassHere();
  // Sleeps 50 ms at a time until no pass runs.
  void waitForWorker();

  // --- Start: ring, counters and filterbank state back to the beginning (no pass may run).
  void resetForStart();

  // --- timer tick: one more frame may be shown; a new pass when the ring has room and none runs.
  void advanceShown();
  bool ringHasRoom() const;
  bool startPassIfRoom();

  // --- paint: consumes the frames released by advanceShown, each handed to `sink` before its slot
  // is given back. Returns the number of frames consumed.
  int consume(const std::function<void(const SimFrame&)>& sink);

  // The frame consumed last (drawn for the membrane, peak and excitation): a copy taken when it
  // was consumed, since after a Start the worker may refill its slot while it is still shown.
  const SimFrame& lastShownFrame() const { return shown_; }
  int lastShown() const { return lastShown_; }
  int readIndex() const { return readIndex_.load(std::memory_order_acquire); }
  int writeIndex() const { return writeIndex_.load(std::memory_order_acquire); }
  int producedCount() const { return producedCount_.load(std::memory_order_acquire); }
  int shownCounter() const { return shownCounter_; }
  // Frames produced and not yet consumed.
  int unconsumed() const;

 private:
  void pass();
  void consumeSlot(int slot, const std::function<void(const SimFrame&)>& sink);

  std::function<double()> source_;
  CochlearModel model_;
  SimFrame frames_[kRingSize];
  SimFrame shown_;
  std::atomic<int> readIndex_{0};
  std::atomic<int> writeIndex_{0};
  int lastShown_ = 0;
  std::atomic<int> producedCount_{0};
  int shownCounter_ = 0;
  std::atomic<int> workerActive_{0};
  std::atomic<int> samplesPerFrame_{8};
  std::thread worker_;
};

}  // namespace lamello
