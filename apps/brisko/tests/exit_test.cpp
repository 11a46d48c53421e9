// What brisko keeps at exit ("Setting" from the exit step, "position" from the frame's destroy
// step), whichever way the user leaves.
#include <QFile>
#include <QSettings>

#include "appfixture.h"
#include "testsupport/headlessrun.h"
#include "testsupport/programexit.h"
#include "testsupport/programtests.h"

namespace brisko::test {
namespace {

class BriskoExit : public BriskoRun, public ::testing::WithParamInterface<testsupport::ExitBy> {
 protected:
  // The profile this test wrote must not reach the tests after it.
  void TearDown() override {
    BriskoRun::TearDown();
    QFile::remove(platform::Profile::pathFor("Orvane", "brisko"));
  }
};

TEST_P(BriskoExit, SettingsPlacementAndRowsAreInTheProfileAfterLeaving) {
  start();
  app->settings = Settings{22050, 2048, 0, ChannelBoth, 70, Filterbank};
  frame()->moveWindow(100, 80, 640, 480);
  pump();
  const int row0 = frame()->rowHeight(0);
  const int row1 = frame()->rowHeight(1);
  ASSERT_GT(row0, 0);
  ASSERT_GT(row1, 0);
  EXPECT_EQ(testsupport::exitProgram(*app, GetParam()), 0);

  const platform::Profile profile("Orvane", "brisko");
  struct Key { const char* section; const char* key; int value; };
  for (const Key& k : {Key{"Setting", "SampleRate", 22050}, Key{"Setting", "FFTSize", 2048}, Key{"Setting", "PreEmp", 0},
                       Key{"Setting", "Channels", 3}, Key{"Setting", "DBRange", 70}, Key{"Setting", "DType", 3},
                       Key{"position", "maximised", 0}, Key{"position", "left", 100}, Key{"position", "top", 80},
                       Key{"position", "width", 640}, Key{"position", "height", 480},
                       Key{"position", "row0", row0}, Key{"position", "row1", row1}})
    EXPECT_EQ(profile.getInt(k.section, k.key, -999), k.value) << k.section << "/" << k.key;
}

INSTANTIATE_TEST_SUITE_P(Leaving, BriskoExit,
                         ::testing::Values(testsupport::ExitBy::FileExit, testsupport::ExitBy::CloseWindow));

TEST(BriskoHeadless, ARunEndedByItsSnapshotWritesSettingsAndPlacement) {
  const std::string home = testsupport::testPath("headless-home");
  const QString file = QString::fromStdString(home + "/Orvane/brisko.conf");
  QFile::remove(file);
  const auto run = testsupport::runHeadless(BRISKO_EXE, testsupport::testPath("brisko.png"), {},
                                            {{"XDG_CONFIG_HOME", home.c_str()}, {"SUITE_SOUND", "none"}});
  EXPECT_EQ(run.exitStatus, 0) << run.errors;
  const QSettings profile(file, QSettings::IniFormat);
  EXPECT_EQ(profile.value("Setting/DType").toString(), "1");  // a first run's cepstrum
  EXPECT_EQ(profile.value("Setting/SampleRate").toString(), "11025");
  EXPECT_TRUE(profile.contains("position/maximised"));
  EXPECT_TRUE(profile.contains("position/row0"));
}

}  // namespace
}  // namespace brisko::test
