// What lamello keeps at exit (the recent-file list, its only setting), whichever way the user
// leaves.
#include <QFile>

#include "appfixture.h"
#include "platform/profile.h"
#include "testsupport/programexit.h"

namespace lamello::test {
namespace {

class LamelloExit : public LamelloRun, public ::testing::WithParamInterface<testsupport::ExitBy> {
 protected:
  // The profile this test wrote must not reach the tests after it.
  void TearDown() override {
    LamelloRun::TearDown();
    QFile::remove(platform::Profile::pathFor("Local AppWizard-Generated Applications", "lamello"));
  }
};

TEST_P(LamelloExit, TheOpenedFileIsFirstInTheRecentFileListAfterLeaving) {
  const QString conf = platform::Profile::pathFor("Local AppWizard-Generated Applications", "lamello");
  QFile::remove(conf);
  ASSERT_TRUE(start());
  const std::string path = wav("exit.wav", std::vector<std::int16_t>(4410, 1000));
  ASSERT_TRUE(app->openDocumentFile(QString::fromStdString(path)));
  EXPECT_EQ(testsupport::exitProgram(*app, GetParam()), 0);
  const platform::Profile profile("Local AppWizard-Generated Applications", "lamello");
  EXPECT_EQ(profile.getString("Recent File List", "File1"), QString::fromStdString(path));
  EXPECT_FALSE(profile.contains("Recent File List", "File2"));
  std::remove(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(Leaving, LamelloExit,
                         ::testing::Values(testsupport::ExitBy::FileExit, testsupport::ExitBy::CloseWindow));

}  // namespace
}  // namespace lamello::test
