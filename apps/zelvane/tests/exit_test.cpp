// zelvane keeps nothing: leaving it, whichever way, writes no profile at all.
#include "app.h"
#include "testsupport/programexit.h"

namespace zelvane {
namespace {

class ZelvaneExit : public ::testing::TestWithParam<testsupport::ExitBy> {};

TEST_P(ZelvaneExit, LeavingWritesNoProfile) {
  testsupport::expectNothingKeptAtExit<CZelvaneApp>(QStringLiteral("Local AppWizard-Generated Applications"), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Leaving, ZelvaneExit,
                         ::testing::Values(testsupport::ExitBy::FileExit, testsupport::ExitBy::CloseWindow));

}  // namespace
}  // namespace zelvane
