#pragma once
// The period of a voiced frame, by the autocorrelation method of P. Boersma (1993), "Accurate
// short-term analysis of the fundamental frequency and the harmonics-to-noise ratio of a sampled
// sound", IFA Proceedings 17, 97-110, with its path search over the frames so far:
//  1. the frame (three periods of the lowest pitch searched) less its mean, times a Hanning window;
//  2. its autocorrelation r_a, normalised to r_a(0) = 1, divided by the window's own normalised
//     autocorrelation r_w: r_x(lag) = r_a(lag) / r_w(lag), the estimate of the sound's own
//     correlation that the window's fall-off no longer biases towards short lags;
//  3. every local maximum of r_x above half the voicing threshold, between the shortest and the
//     longest lag searched, is a candidate, its lag and height refined by a parabola through the
//     three values around it; a height above 1 (the division by r_w at long lags, where r_w is
//     small, under a loudness that changes across the frame) is reflected around 1 (h -> 1 / h),
//     as in the author's own implementation in Praat;
//  4. each candidate's strength is its height plus kOctaveCost times the number of octaves its
//     pitch lies above the lowest pitch searched (its height less kOctaveCost x log2 of the lowest
//     pitch times the lag): of peaks nearly alike, the highest pitch wins;
//  5. every frame also has the unvoiced candidate, of strength kVoicingThreshold;
//  6. the path search: of the candidates of this frame, the one at the end of the cheapest path
//     through the candidates of the frames before it, a path's cost being the sum of its
//     candidates' strengths, negated, of kOctaveJumpCost per octave between neighbouring voiced
//     candidates and of kVoicedUnvoicedCost for each step between a voiced and the unvoiced
//     candidate. Each frame keeps, per candidate, the cost of the cheapest path ending there and
//     the candidate before it on that path; the frame's answer is its cheapest candidate, and the
//     frames before it take their values from that path back (kPathFrames at most): a live
//     display has no later frames, so each new frame settles the path through the earlier ones.
//     A frame the tracker's loudness gate or voicing rule turns away keeps its candidates in the
//     search, so that the path holds its octave across it, and is shown as unvoiced.
// The voicing threshold (0.45), the octave cost (0.01 per octave), the octave-jump cost (0.35 per
// octave), the voiced/unvoiced cost (0.14) and the number of candidates kept per frame (15, the
// unvoiced one included) are the paper's standard values, used as the paper states them (not
// rescaled for the time step). The unvoiced candidate's strength is raised, as the paper does, in
// frames whose peak lies below a silence threshold (0.03) of the sound's loudest: a live display
// knows only the sound so far, so the loudest is the highest frame peak since the tracker began.
// A frame the loudness gate lets through has a variance of at least 3e6, so a peak of at least
// 1732, above 0.05 of any 16-bit peak: the term only ever raises it in frames the gate turns
// away, which since they keep their candidates in the search are the frames it can matter in.
// Where the paper interpolates with
// sin(x)/x, this takes the simpler parabola: at 44.1 kHz a peak's height between lags moves by
// less than 0.2 % and its lag by far less than the 2 % that counts as a correct reading (a
// 70-lag sin(x)/x search changed no class's gross errors by more than 0.2 points).

#include <deque>
#include <vector>

namespace quenly {

// A correlation peak refined between lags: the vertex of the parabola through r[k - 1], r[k] and
// r[k + 1], at most half a lag from k; k itself where the three values do not bend down.
struct Peak {
  double lag;
  double height;
};
Peak RefinePeak(const double* r, int k);

constexpr double kOctaveCost = 0.01;
constexpr int kPathFrames = 200;  // frames the path search keeps (the length of a track)
constexpr double kOctaveJumpCost = 0.35;
constexpr int kMaxCandidates = 15;

constexpr double kVoicingThreshold = 0.45;
constexpr double kVoicedUnvoicedCost = 0.14;
constexpr double kSilenceThreshold = 0.03;

// The unvoiced candidate's strength in a frame whose peak (largest distance from its mean) is
// `localPeak`, in a sound whose loudest frame peak so far is `globalPeak`: the voicing threshold,
// raised by up to 2 as the frame's peak falls below 2 x kSilenceThreshold / (1 + kVoicingThreshold)
// of the loudest.
double UnvoicedStrength(double localPeak, double globalPeak);

// A candidate: a lag in samples, or 0 for the unvoiced candidate.
struct Candidate {
  double lag;
  double strength;
};

// The method as above by default. The evaluation (apps/quenly/eval) measures each departure
// from it; the program always uses the default.
struct PeriodMethod {
  bool displayedRangeOnly = false;  // candidates only between the displayed From and To (else
                                    // over the voicing rule's lag range)
  bool pruneWeakPeaks = true;       // only maxima of r_x above half the voicing threshold
  bool unvoicedCandidate = true;    // every frame also has the unvoiced candidate (else an
                                    // unvoiced frame ends every path)
  bool timeStepCorrection = false;  // path costs x 0.01 s / time step, as some implementations do
  int settleFrames = kPathFrames;   // earlier values of the live track each estimate rewrites
                                    // along the cheapest path back (0: the search runs forward
                                    // only and values once drawn stay)
  bool voicingRule = true;          // the tracker's voicing rule (else the unvoiced candidate alone)
  bool silenceThreshold = true;     // the unvoiced candidate stronger in quiet frames (UnvoicedStrength)
  bool searchTurnedAway = true;     // a frame the loudness gate or the voicing rule turns away keeps
                                    // its voiced candidates in the path search and is shown as 0
                                    // (else it has the unvoiced candidate alone)
};

// Three periods of the lowest pitch a longest lag allows, the window the paper asks of a Hanning
// window, at most `available` samples.
int CandidateWindowLength(int maxlag, int available);

// A candidate's strength: its height, favoured by the octave cost per octave above the lowest pitch.
double CandidateStrength(double height, double lag, int maxlag);

class PeriodCandidates {
 public:
  // The candidates among lags minlag .. maxlag of the n samples x whose r_x is above minHeight,
  // strongest first, at most maxCandidates; none when r_x has no such local maximum there. Lags
  // beyond half the window are never candidates: there the window's own correlation falls below a
  // sixth and the estimate grows unreliable.
  const std::vector<Candidate>& Find(const double* x, int n, int minlag, int maxlag,
                                     double minHeight = -1e300, int maxCandidates = kMaxCandidates);

  // r_x of the last frame, by lag, up to half its window (for inspection and tests).
  const std::vector<double>& correlation() const { return rx_; }

 private:
  void PrepareWindow(int length, int size);
  void Correlate(std::vector<float>& values, int size) const;

  int windowLength_ = 0;
  int transformSize_ = 0;
  std::vector<double> window_;   // the Hanning window
  std::vector<double> windowAcf_;  // its normalised autocorrelation
  std::vector<float> work_;
  std::vector<double> rx_;
  std::vector<Candidate> found_;
};

// The forward path search over frames (step 6).
class PathSearch {
 public:
  PathSearch(double octaveJumpCost = kOctaveJumpCost, double voicedUnvoicedCost = kVoicedUnvoicedCost)
      : octaveJumpCost_(octaveJumpCost), voicedUnvoicedCost_(voicedUnvoicedCost) {}
  // The lag of the candidate at the end of the cheapest path through the frames so far and this
  // frame's candidates, 0 when that is the unvoiced candidate (lag 0). No candidates at all end
  // every path (0 is returned).
  double Next(const std::vector<Candidate>& candidates);
  void Reset() {
    previous_.clear();
    frames_.clear();
  }
  // The lags of the cheapest path's last `count` frames, oldest first (0: unvoiced), as far back as
  // the frames since the last Reset (at most kPathFrames).
  std::vector<double> Path(int count) const;
  static constexpr int kPathFrames = quenly::kPathFrames;

  double octaveJumpCost() const { return octaveJumpCost_; }
  double voicedUnvoicedCost() const { return voicedUnvoicedCost_; }

 private:
  double Transition(const Candidate& a, const Candidate& b) const;

  struct Frame {
    std::vector<Candidate> candidates;
    std::vector<int> back;  // per candidate, the previous frame's candidate on its cheapest path
    int best = 0;
  };
  double octaveJumpCost_, voicedUnvoicedCost_;
  std::deque<Frame> frames_;
  std::vector<Candidate> previous_;
  std::vector<double> cost_;  // of the cheapest path ending at each of previous_
};

}  // namespace quenly
