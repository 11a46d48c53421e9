#pragma once
// CochlearModel: the auditory periphery, sample by sample: outer/middle-ear pre-filter, a
// 512-channel gammatone filterbank (100 Hz .. 10 kHz on a log scale), half-wave rectifying hair
// cells with a 2 kHz low-pass, and an excitation stage low-passed at 100 Hz on every eighth sample.
// No window.
//
// Lifecycle: the view builds one (through its Simulation) when it is made; the constructor
// designs every filter, and valid() tells whether all of them could be built (nothing else may be
// called when it is false). After that only the worker thread calls step(); the user-interface
// thread calls clearGammatone() while no worker pass runs (Start) and flips the two display
// flags, which are atomic and read afresh for every channel.

#include <atomic>
#include <cstdint>
#include <vector>

#include "filter/cascade.h"
#include "simframe.h"

namespace lamello {

class CochlearModel {
 public:
  CochlearModel();
  ~CochlearModel();
  CochlearModel(const CochlearModel&) = delete;
  CochlearModel& operator=(const CochlearModel&) = delete;

  bool valid() const { return valid_; }

  // One input sample x at index i of `frame`: stores the input, the membrane values, the hair-cell
  // values of index i and, when the sample counter leaves remainder 7, new excitation values;
  // updates the running oval-window peak.
  void step(double x, int i, SimFrame& frame, double& runningPeak);

  // Start clears the filterbank; the other stages keep their state.
  void clearGammatone();

  // Filterbank Only (32801) and Cochleogram (32788), as their commands toggle them.
  void toggleFilterbankOnly();
  void toggleCochleogram();
  bool filterbankOnly() const { return filterbankOnly_.load(std::memory_order_relaxed) != 0; }
  bool cochleogram() const { return cochleogram_.load(std::memory_order_relaxed) != 0; }

  const std::vector<double>& centreFrequency() const { return centreFrequency_; }
  std::int32_t sampleCounter() const { return sampleCounter_; }
  const filtercascade* gammatone(int k) const { return gammatone_[static_cast<std::size_t>(k)]; }
  const filtercascade* preFilter() const { return preFilter_; }
  const filtercascade* hairCellLowPass(int k) const { return hairCellLowPass_[static_cast<std::size_t>(k)]; }
  const filtercascade* excitationLowPass(int k) const { return excitationLowPass_[static_cast<std::size_t>(k)]; }

 private:
  filtercascade* preFilter_ = nullptr;
  int channelCount_ = kChannels;
  std::vector<filtercascade*> gammatone_;
  std::vector<filtercascade*> hairCellLowPass_;
  std::vector<filtercascade*> excitationLowPass_;
  std::vector<double> centreFrequency_;
  std::int32_t sampleCounter_ = 0;
  std::atomic<int> filterbankOnly_{0};
  std::atomic<int> cochleogram_{1};
  bool valid_ = false;
};

}  // namespace lamello
