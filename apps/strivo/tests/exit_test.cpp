// strivo keeps nothing: leaving it, whichever way, writes no profile at all.
#include "app.h"
#include "testsupport/programexit.h"

namespace strivo {
namespace {

class StrivoExit : public ::testing::TestWithParam<testsupport::ExitBy> {};

TEST_P(StrivoExit, LeavingWritesNoProfile) {
  testsupport::expectNothingKeptAtExit<CStrivoApp>(QStringLiteral("Orvane"), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Leaving, StrivoExit,
                         ::testing::Values(testsupport::ExitBy::FileExit, testsupport::ExitBy::CloseWindow));

}  // namespace
}  // namespace strivo
