// The range rules: stored values made safe, and the preferences' OK ordering or refusing a range.
#include <gtest/gtest.h>

#include "pitchrange.h"

namespace quenly {
namespace {

TEST(PitchRange, StoredValuesAreBroughtIntoTheDialogsRanges) {
  struct Case { PitchRange stored, expected; };
  const Case cases[] = {
      {{50, 375, 0}, {50, 375, 0}},
      {{0, 0, 0}, {30, 100, 0}},         // would divide by zero
      {{1, 44100, 0}, {30, 1000, 0}},    // would overrun the correlation array
      {{200, 200, 1}, {50, 375, 1}},     // an empty range
      {{600, 100, 0}, {50, 375, 0}},     // upside down once clamped
      {{30, 1000, -3}, {30, 1000, 1}},
      {{-40, 250, 7}, {30, 250, 1}},     // no logarithm of a negative bottom
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stored.lofreq << " " << c.stored.hifreq << " " << c.stored.logscale);
    const PitchRange r = sanitizeRange(c.stored);
    EXPECT_EQ(r.lofreq, c.expected.lofreq);
    EXPECT_EQ(r.hifreq, c.expected.hifreq);
    EXPECT_EQ(r.logscale, c.expected.logscale);
  }
}

TEST(PitchRange, PreferencesOrderTheRangeAndKeepItWhenEmpty) {
  const PitchRange old{50, 375, 0};
  struct Case { int from, to, log; PitchRange expected; };
  const Case cases[] = {
      {100, 400, 0, {100, 400, 0}},
      {300, 200, 0, {200, 300, 0}},
      {200, 200, 1, {50, 375, 1}},  // the old range, the new axis style
  };
  for (const Case& c : cases) {
    const PitchRange r = applyPreferences(old, c.from, c.to, c.log);
    EXPECT_EQ(r.lofreq, c.expected.lofreq) << c.from << " " << c.to;
    EXPECT_EQ(r.hifreq, c.expected.hifreq) << c.from << " " << c.to;
    EXPECT_EQ(r.logscale, c.expected.logscale) << c.from << " " << c.to;
  }
}

}  // namespace
}  // namespace quenly
