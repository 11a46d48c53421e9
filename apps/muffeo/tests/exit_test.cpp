// Leaving muffeo, whichever way: replay stops, the sources are freed, and nothing is stored.
#include <QFile>

#include "appfixture.h"
#include "platform/messagebox.h"
#include "platform/profile.h"
#include "testsupport/programexit.h"

namespace muffeo::test {
namespace {

// Each way of leaving is a parameter, so the single test below runs once per way, with a fresh
// fixture.
class MuffeoExit : public MuffeoRun, public ::testing::WithParamInterface<testsupport::ExitBy> {};

TEST_P(MuffeoExit, ReplayStopsSourcesAreFreedAndNoProfileIsWritten) {
    const QString path = platform::Profile::pathFor(QStringLiteral("Orvane"), QStringLiteral("muffeo"));
    // A profile left by an earlier run would fail the last check even if this one wrote nothing.
    QFile::remove(path);
    writeSource("sprache.wav", 44100, 1, std::vector<std::int16_t>(3000, 1000));
    platform::MessageBoxCapture boxes;  // the two missing sources
    start();
    clickSource(0);
    ASSERT_TRUE(app->replayer().IsOpen());
    ASSERT_EQ(app->sources().counts[0], 3000);
    // Leaving destroys the frame but not the application object, which the fixture owns, so its
    // replayer and sources can still be examined afterwards.
    EXPECT_EQ(testsupport::exitProgram(*app, GetParam()), 0);
    EXPECT_FALSE(app->replayer().IsOpen());
    for (int s = 0; s < kSourceCount; ++s)
        EXPECT_EQ(app->sources().counts[s], 0) << s;
    EXPECT_EQ(app->frame(), nullptr);
    EXPECT_FALSE(QFile::exists(path));
}

INSTANTIATE_TEST_SUITE_P(Leaving, MuffeoExit,
                         ::testing::Values(testsupport::ExitBy::FileExit, testsupport::ExitBy::CloseWindow));

}  // namespace
}  // namespace muffeo::test
