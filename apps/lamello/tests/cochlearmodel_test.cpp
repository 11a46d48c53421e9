#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "cochlearmodel.h"
#include "filter/response.h"

namespace lamello {
namespace {

// One model shared by the tests that only read its design (building it designs 1537 filters).
const CochlearModel& sharedModel() {
  static const CochlearModel model;
  return model;
}

TEST(CochlearModel, ChannelsSpan100To10000HzWithUnitGainAtTheirCentres) {
  const CochlearModel& model = sharedModel();
  ASSERT_TRUE(model.valid());
  const auto& cf = model.centreFrequency();
  ASSERT_EQ(cf.size(), 512u);
  EXPECT_NEAR(cf[0], 100.0, 1e-9);
  EXPECT_NEAR(cf[511], 10000.0, 1e-7);
  for (int k = 0; k < 512; ++k) {
    const double response = filterresponse(model.gammatone(k), cf[static_cast<std::size_t>(k)], 44100.0);
    ASSERT_NEAR(response, 1.0, 1e-9) << "channel " << k;
    if (k > 0) {
      ASSERT_NEAR(cf[static_cast<std::size_t>(k)] / cf[static_cast<std::size_t>(k - 1)], std::pow(100.0, 1.0 / 511), 1e-12);
    }
  }
  // A channel passes its own frequency better than one an octave away.
  EXPECT_LT(filterresponse(model.gammatone(256), cf[256] * 2, 44100.0), 0.1);
}

// Where the response falls through 1/sqrt(2) between `inside` (above it) and `outside`, by bisection.
double halfPowerEdge(const filtercascade* c, double inside, double outside, double rate) {
  for (int i = 0; i < 80; ++i) {
    const double mid = 0.5 * (inside + outside);
    (filterresponse(c, mid, rate) > 1.0 / std::sqrt(2.0) ? inside : outside) = mid;
  }
  return 0.5 * (inside + outside);
}

TEST(CochlearModel, GammatoneChannelsAreAboutNineTenthsOfAnErbWide) {
  // Half-power edges of the cascade built from the gammatone formulas (ERB = cf / 9.26449 + 24.7,
  // B = 1.019 x 2 pi x ERB, four sections, unit gain at cf), computed with scipy.signal.sosfreqz
  // and scipy.optimize.brentq; the widths are 0.886 .. 0.888 ERB.
  struct Case { int channel; double lo, hi; };
  const Case cases[] = {
      {0, 84.25198, 115.69610},      // 31.444 Hz
      {100, 223.52744, 268.98059},   // 45.453 Hz
      {255, 936.92563, 1054.07815},  // 117.153 Hz
      {400, 3490.60592, 3864.47018},  // 373.864 Hz
      {511, 9510.05009, 10489.99734},  // 979.947 Hz
  };
  const CochlearModel& model = sharedModel();
  for (const Case& c : cases) {
    const filtercascade* g = model.gammatone(c.channel);
    const double cf = model.centreFrequency()[static_cast<std::size_t>(c.channel)];
    EXPECT_NEAR(halfPowerEdge(g, cf, cf * 0.5, 44100.0), c.lo, 0.002) << "channel " << c.channel;
    EXPECT_NEAR(halfPowerEdge(g, cf, cf * 1.5, 44100.0), c.hi, 0.002) << "channel " << c.channel;
  }
}

TEST(CochlearModel, LowPassesAreEighthOrderWithTheirEdgesAtHalfPower) {
  // 8th-order Butterworth responses from scipy.signal.butter(8, fc, fs=rate, output="sos") and
  // sosfreqz: 1/sqrt(2) at the cut-off, and the values at half and twice the cut-off.
  struct Case { const char* stage; double cutoff, rate, atHalf, atDouble; };
  const Case cases[] = {
      {"hair cell", 2000.0, 44100.0, 0.999992969085, 0.003307646411},
      {"excitation", 100.0, 5512.5, 0.999992469260, 0.003805656697},
  };
  const CochlearModel& model = sharedModel();
  for (const Case& c : cases) {
    for (int k : {0, 511}) {
      const filtercascade* lp = c.cutoff == 2000.0 ? model.hairCellLowPass(k) : model.excitationLowPass(k);
      EXPECT_NEAR(filterresponse(lp, c.cutoff, c.rate), 1.0 / std::sqrt(2.0), 1e-9) << c.stage;
      EXPECT_NEAR(filterresponse(lp, c.cutoff / 2, c.rate), c.atHalf, 1e-9) << c.stage;
      EXPECT_NEAR(filterresponse(lp, c.cutoff * 2, c.rate), c.atDouble, 1e-9) << c.stage;
    }
  }
}

TEST(CochlearModel, PreFilterBlocksZeroHertz) {
  const filtercascade* pre = sharedModel().preFilter();
  double sum = 0;
  for (int i = 0; i < 11; ++i) sum += pre->sections[0].num[i];
  EXPECT_EQ(sum, 0.0);
  EXPECT_LT(filterresponse(pre, 0.0, 44100.0), 1e-12);
}

struct ModelRun {
  std::unique_ptr<SimFrame> frame = std::make_unique<SimFrame>();
  std::vector<float> hairMin = std::vector<float>(512, 1e30f);
  std::vector<float> hairMax = std::vector<float>(512, -1e30f);
  std::vector<double> hairSum = std::vector<double>(512, 0.0);
  std::vector<float> membraneLast;
  double peak = 0;
};

// Runs n samples of a tone (or a constant) through the model, frame by frame of 8 samples.
ModelRun drive(CochlearModel& model, int n, double frequency, double amplitude, double offset = 0) {
  ModelRun run;
  for (int s = 0; s < n; ++s) {
    const double x = offset + amplitude * std::sin(2 * std::numbers::pi * frequency * s / 44100.0);
    model.step(x, s % 8, *run.frame, run.peak);
    for (int k = 0; k < 512; ++k) {
      const float h = run.frame->hairCellRow(k)[s % 8];
      run.hairMin[static_cast<std::size_t>(k)] = std::min(run.hairMin[static_cast<std::size_t>(k)], h);
      run.hairMax[static_cast<std::size_t>(k)] = std::max(run.hairMax[static_cast<std::size_t>(k)], h);
      run.hairSum[static_cast<std::size_t>(k)] += h;
    }
  }
  run.membraneLast = run.frame->membrane;
  return run;
}

TEST(CochlearModel, AToneExcitesTheChannelsNearItsFrequencyMost) {
  CochlearModel model;
  const ModelRun run = drive(model, 4410, 1000.0, 10000.0);
  int best = 0;
  for (int k = 0; k < 512; ++k) {
    if (run.hairMax[static_cast<std::size_t>(k)] > run.hairMax[static_cast<std::size_t>(best)]) best = k;
  }
  EXPECT_NEAR(model.centreFrequency()[static_cast<std::size_t>(best)], 1000.0, 150.0);
  EXPECT_GT(run.frame->excitation[static_cast<std::size_t>(best)], run.frame->excitation[10] * 10);
  EXPECT_NE(run.peak, 0.0);
  EXPECT_EQ(model.sampleCounter(), 4410);
}

TEST(CochlearModel, RectificationDependsOnTheMode) {
  CochlearModel normal;
  const ModelRun rectified = drive(normal, 4410, 1000.0, 10000.0);
  CochlearModel bank;
  bank.toggleFilterbankOnly();
  EXPECT_FALSE(bank.cochleogram());
  const ModelRun bipolar = drive(bank, 4410, 1000.0, 10000.0);
  const std::size_t k = 256;  // about 1 kHz
  // Rectified: the hair-cell signal has a strong positive mean; without: both signs alike.
  const double n = 4410.0;
  const double rectifiedSwing = rectified.hairMax[k] - rectified.hairMin[k];
  const double bipolarSwing = bipolar.hairMax[k] - bipolar.hairMin[k];
  EXPECT_GT(rectified.hairSum[k] / n, 0.2 * rectifiedSwing);
  EXPECT_LT(std::fabs(bipolar.hairSum[k] / n), 0.02 * bipolarSwing);
  EXPECT_LT(bipolar.hairMin[k], -0.8f * bipolar.hairMax[k]);
  for (float e : bipolar.frame->excitation) EXPECT_GE(e, -1.0f);
}

TEST(CochlearModel, ConstantInputLeavesNoMembraneResponse) {
  CochlearModel model;
  const ModelRun run = drive(model, 11025, 0.0, 0.0, 20000.0);
  for (float m : run.membraneLast) EXPECT_LT(std::fabs(m), 1.0f);
}

TEST(CochlearModel, ExcitationChangesOnlyOnEveryEighthSample) {
  CochlearModel model;
  SimFrame frame;
  double peak = 0;
  std::vector<float> before = frame.excitation;
  for (int s = 0; s < 64; ++s) {
    model.step(10000.0 * std::sin(s * 0.2), s % 8, frame, peak);
    const bool changed = frame.excitation != before;
    if (s % 8 != 7) {
      ASSERT_FALSE(changed) << s;
    } else if (s >= 15) {
      ASSERT_TRUE(changed) << s;
    }
    before = frame.excitation;
  }
}

TEST(CochlearModel, DisplayFlagsExcludeEachOther) {
  CochlearModel model;
  EXPECT_TRUE(model.cochleogram());
  EXPECT_FALSE(model.filterbankOnly());
  model.toggleFilterbankOnly();
  EXPECT_TRUE(model.filterbankOnly());
  EXPECT_FALSE(model.cochleogram());
  model.toggleCochleogram();
  EXPECT_TRUE(model.cochleogram());
  EXPECT_FALSE(model.filterbankOnly());
  model.toggleCochleogram();
  EXPECT_FALSE(model.cochleogram());
  EXPECT_FALSE(model.filterbankOnly());
}

}  // namespace
}  // namespace lamello
