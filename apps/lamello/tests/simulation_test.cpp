#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <numbers>

#include "history.h"
#include "simulation.h"

namespace lamello {
namespace {

// Input 1, 2, 3 ... so every frame's samples tell where they came from.
struct CountingSource {
  std::atomic<int> next{0};
  double operator()() { return ++next; }
};

class SimulationTest : public ::testing::Test {
 protected:
  CountingSource counter;
  std::unique_ptr<Simulation> sim = std::make_unique<Simulation>([this] { return counter(); });
};

TEST(SamplesPerFrame, TableOfChoices) {
  const int expected[3][4] = {{8, 11, 14, 22}, {5, 7, 9, 14}, {3, 4, 5, 8}};
  const int slowdowns[3] = {200, 300, 500};
  const int rates[4] = {25, 20, 15, 10};
  for (int s = 0; s < 3; ++s) {
    for (int r = 0; r < 4; ++r) EXPECT_EQ(SamplesPerFrame(slowdowns[s], rates[r]), expected[s][r]);
  }
}

TEST_F(SimulationTest, APassFillsTheRingTo18FramesAndStops) {
  ASSERT_TRUE(sim->valid());
  sim->resetForStart();
  sim->runPassHere();
  EXPECT_EQ(sim->producedCount(), 18);
  EXPECT_EQ(sim->writeIndex(), 18);
  EXPECT_EQ(sim->unconsumed(), 18);
  EXPECT_FALSE(sim->workerActive());
  EXPECT_FALSE(sim->ringHasRoom());
  EXPECT_EQ(counter.next, 18 * 8);
  // Before the first tick only frame 0 may be shown.
  EXPECT_EQ(sim->consume(nullptr), 1);
  EXPECT_EQ(sim->consume(nullptr), 0);
}

TEST_F(SimulationTest, EachTickReleasesOneFrameInOrder) {
  sim->resetForStart();
  sim->runPassHere();
  DisplayHistory history;
  std::vector<int> firstSamples;
  for (int tick = 0; tick < 5; ++tick) {
    sim->advanceShown();
    sim->consume([&](const SimFrame& f) {
      firstSamples.push_back(static_cast<int>(f.input[0]));
      history.append(f);
    });
  }
  // Frame 0 is shown at shownCounter 0 .. the first tick's consume shows frames 0 and 1.
  ASSERT_FALSE(firstSamples.empty());
  for (std::size_t i = 0; i < firstSamples.size(); ++i) EXPECT_EQ(firstSamples[i], 1 + 8 * static_cast<int>(i));
  EXPECT_EQ(static_cast<int>(firstSamples.size()), sim->shownCounter() + 1);
  EXPECT_EQ(history.column(), 8 * static_cast<int>(firstSamples.size()));
  EXPECT_EQ(history.inputHistory()[0], 1.0f);
  EXPECT_EQ(sim->lastShown(), static_cast<int>(firstSamples.size()) - 1);
  // The next pass refills up to two short of the display.
  EXPECT_TRUE(sim->ringHasRoom());
  sim->runPassHere();
  EXPECT_EQ(sim->unconsumed(), 18);
}

TEST_F(SimulationTest, ThreadedPassesNeverOverfillTheRing) {
  sim->resetForStart();
  ASSERT_TRUE(sim->startPass());
  int lastFirst = 0;
  for (int tick = 0; tick < 60; ++tick) {
    sim->waitForWorker();
    EXPECT_LE(sim->unconsumed(), 18);
    sim->advanceShown();
    sim->consume([&](const SimFrame& f) {
      EXPECT_EQ(static_cast<int>(f.input[0]), lastFirst + 1);
      lastFirst = static_cast<int>(f.input[f.count - 1]);
    });
    sim->startPassIfRoom();
  }
  sim->waitForWorker();
  EXPECT_GT(lastFirst, 8 * 50);
}

TEST_F(SimulationTest, FramesKeepTheirOwnSampleCount) {
  sim->resetForStart();
  sim->runPassHere();
  sim->setSamplesPerFrame(22);  // a configuration change after the frames were made
  DisplayHistory history;
  sim->advanceShown();
  sim->consume([&](const SimFrame& f) {
    EXPECT_EQ(f.count, 8);
    history.append(f);
  });
  EXPECT_EQ(history.column(), 16);
  EXPECT_EQ(history.inputIndex(), 16);
}

TEST_F(SimulationTest, StartResetsTheRingButNotTheHistory) {
  sim->resetForStart();
  sim->runPassHere();
  sim->advanceShown();
  sim->consume(nullptr);
  const std::vector<float> shownMembrane = sim->lastShownFrame().membrane;
  const float shownPeak = sim->lastShownFrame().peak;
  sim->resetForStart();
  EXPECT_EQ(sim->producedCount(), 0);
  EXPECT_EQ(sim->shownCounter(), 0);
  EXPECT_EQ(sim->readIndex(), 0);
  EXPECT_EQ(sim->writeIndex(), 0);
  EXPECT_EQ(sim->lastShown(), 1);  // kept
  sim->runPassHere();
  EXPECT_EQ(sim->producedCount(), 18);
  // The new pass rewrote the shown frame's slot; what is drawn stays the frame that was shown.
  EXPECT_EQ(sim->lastShownFrame().membrane, shownMembrane);
  EXPECT_EQ(sim->lastShownFrame().peak, shownPeak);
}

TEST_F(SimulationTest, DestroyingWaitsForARunningPass) {
  sim->resetForStart();
  ASSERT_TRUE(sim->startPass());
  sim.reset();  // must not free the model under the worker (ASan/TSan would tell)
  EXPECT_EQ(counter.next % 8, 0);
}

}  // namespace
}  // namespace lamello
