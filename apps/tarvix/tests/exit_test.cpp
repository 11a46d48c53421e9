// What tarvix keeps at exit (the recent-file list only), whichever way the user leaves.
#include <QFile>

#include "platform/profile.h"
#include "tarvixrun.h"
#include "testsupport/programexit.h"
#include "testsupport/programtests.h"

namespace tarvix::test {
namespace {

class TarvixExit : public TarvixRun, public ::testing::WithParamInterface<testsupport::ExitBy> {
protected:
    // The profile this test wrote must not reach the tests after it.
    void TearDown() override
    {
        TarvixRun::TearDown();
        QFile::remove(platform::Profile::pathFor("Local AppWizard-Generated Applications", "tarvix"));
    }
};

TEST_P(TarvixExit, TheOpenedFileIsFirstInTheRecentFileListAfterLeaving)
{
    const QString path = QString::fromStdString(testsupport::testPath("opened.dat"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("any content: the document reads none");
    file.close();
    ASSERT_TRUE(app->openDocumentFile(path));
    EXPECT_EQ(testsupport::exitProgram(*app, GetParam()), 0);
    const platform::Profile profile("Local AppWizard-Generated Applications", "tarvix");
    EXPECT_EQ(profile.getString("Recent File List", "File1"), path);
}

INSTANTIATE_TEST_SUITE_P(Leaving, TarvixExit,
                         ::testing::Values(testsupport::ExitBy::FileExit, testsupport::ExitBy::CloseWindow));

}  // namespace
}  // namespace tarvix::test
