// Whole-program runs of the demo program without a display: it starts offscreen by itself, keeps
// the numeric locale "C", and the snapshot setting saves its window as PNG and ends it.
#include "platform/application.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <cerrno>
#include <functional>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

struct DemoRun {
    int exitCode = -1;
    bool finished = false;
    QString out;
    QString err;
};

// Runs the demo with no display named at all, plus `extra` settings; files may be limited to
// `fileSizeLimit` bytes (as on a full disk, SIGXFSZ being ignored by the program).
DemoRun runDemo(const QStringList& args, const std::vector<std::pair<QString, QString>>& extra, const QTemporaryDir& home,
                rlim_t fileSizeLimit = RLIM_INFINITY)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "SUITE_SNAPSHOT",
                             "SUITE_SNAPSHOT_AFTER_MS", "SUITE_SNAPSHOT_AFTER_BUFFERS", "XDG_RUNTIME_DIR"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    env.insert(QStringLiteral("SUITE_SOUND"), QStringLiteral("none"));
    for (const auto& [k, v] : extra)
        env.insert(k, v);
    QProcess p;
    p.setProcessEnvironment(env);
    if (fileSizeLimit != RLIM_INFINITY)
        p.setChildProcessModifier([fileSizeLimit] {
            const rlimit limit{fileSizeLimit, fileSizeLimit};
            setrlimit(RLIMIT_FSIZE, &limit);
        });
    p.start(QStringLiteral(GUI_DEMO_PATH), args);
    DemoRun r;
    // A guard against a hang, not a measurement.
    r.finished = p.waitForFinished(60000);
    if (!r.finished)
        p.kill();
    r.exitCode = p.exitCode();
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

int countColour(const QImage& image, QColor colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == colour;
    return n;
}

TEST(Headless, SnapshotSavesTheMainWindowAsPngAndExits)
{
    QTemporaryDir home;
    const QString png = home.filePath(QStringLiteral("shot.png"));
    const DemoRun r = runDemo({}, {{QStringLiteral("SUITE_SNAPSHOT"), png}, {QStringLiteral("SUITE_SNAPSHOT_AFTER_MS"), QStringLiteral("300")}},
                          home);
    ASSERT_TRUE(r.finished) << r.err.toStdString();
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(png)) << r.out.toStdString();
    QImage image(png);
    ASSERT_FALSE(image.isNull());
    EXPECT_GE(image.width(), 320);
    // The two rows painted their backgrounds and their 50 x 30 marks.
    EXPECT_EQ(countColour(image, QColor(255, 255, 0)), 50 * 30);
    EXPECT_EQ(countColour(image, QColor(0, 255, 0)), 50 * 30);
    EXPECT_GT(countColour(image, QColor(200, 30, 30)), 1000);
    EXPECT_GT(countColour(image, QColor(30, 30, 200)), 1000);
}

TEST(Headless, SnapshotEndsTheRunThroughTheExitStep)
{
    QTemporaryDir home;
    const QString png = home.filePath(QStringLiteral("exit.png"));
    const DemoRun r = runDemo({}, {{QStringLiteral("SUITE_SNAPSHOT"), png}, {QStringLiteral("SUITE_SNAPSHOT_AFTER_MS"), QStringLiteral("0")}},
                          home);
    ASSERT_TRUE(r.finished) << r.err.toStdString();
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_FALSE(QImage(png).isNull());
    // The exit step ran with the frame and document alive, after the frame's destroy step.
    const QSettings profile(home.filePath(QStringLiteral("Orvane/guidemo.conf")), QSettings::IniFormat);
    EXPECT_EQ(profile.value(QStringLiteral("Exit/framed")).toString(), QStringLiteral("1"));
    EXPECT_EQ(profile.value(QStringLiteral("position/maximised")).toString(), QStringLiteral("0"));
    EXPECT_EQ(profile.value(QStringLiteral("position/width")).toString(), QStringLiteral("320"));
}

TEST(Headless, SnapshotThatCannotBeWrittenEndsWithStatusOne)
{
    QTemporaryDir home;
    const QString png = home.filePath(QStringLiteral("no/such/folder/shot.png"));
    const DemoRun r = runDemo({}, {{QStringLiteral("SUITE_SNAPSHOT"), png}, {QStringLiteral("SUITE_SNAPSHOT_AFTER_MS"), QStringLiteral("0")}},
                          home);
    ASSERT_TRUE(r.finished) << r.err.toStdString();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("snapshot: cannot write ") + png)) << r.err.toStdString();
}

// Every way the snapshot's file can fail: status 1, the reason on standard error, the path not
// printed, and what was at the path left as it was. A full disk once gave a short PNG and status 0;
// a FIFO without a reader held the run for ever.
TEST(Headless, ASnapshotThatCannotBeWrittenWholeFailsAndLeavesThePathAsItWas)
{
    struct Case {
        const char* name;
        std::function<void(const QString& png)> make;
        const char* reason;
        rlim_t fileSizeLimit;
    };
    const Case cases[] = {
        {"full disk", [](const QString& png) { QFile f(png); f.open(QIODevice::WriteOnly); f.write("old shot"); },
         "File too large", 2048},
        {"fifo without a reader", [](const QString& png) { mkfifo(png.toLocal8Bit().constData(), 0600); },
         "not a plain file", RLIM_INFINITY},
        {"folder", [](const QString& png) { QDir().mkdir(png); }, "not a plain file", RLIM_INFINITY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        const QString png = home.filePath(QStringLiteral("shot.png"));
        c.make(png);
        const QFileInfo before(png);
        const DemoRun r = runDemo({}, {{QStringLiteral("SUITE_SNAPSHOT"), png}, {QStringLiteral("SUITE_SNAPSHOT_AFTER_MS"), QStringLiteral("0")}},
                                  home, c.fileSizeLimit);
        ASSERT_TRUE(r.finished) << "the snapshot waited";
        EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("snapshot: cannot write %1: %2").arg(png, QString::fromLatin1(c.reason))))
            << r.err.toStdString();
        EXPECT_FALSE(r.out.contains(png)) << r.out.toStdString();
        const QFileInfo after(png);
        EXPECT_EQ(after.isFile(), before.isFile());
        EXPECT_EQ(after.isDir(), before.isDir());
        EXPECT_EQ(after.size(), before.size());
        EXPECT_EQ(QDir(home.path()).entryList(QDir::Files | QDir::Dirs | QDir::System | QDir::NoDotAndDotDot),
                  (QStringList{QStringLiteral("Orvane"), QStringLiteral("shot.png")}));
    }
}

TEST(Headless, ABoxAtStartUpIsReportedOnStandardErrorAndTakesItsDefault)
{
    QTemporaryDir home;
    const QString png = home.filePath(QStringLiteral("box.png"));
    const DemoRun r = runDemo({QStringLiteral("-box")},
                          {{QStringLiteral("SUITE_SNAPSHOT"), png}, {QStringLiteral("SUITE_SNAPSHOT_AFTER_MS"), QStringLiteral("0")}},
                          home);
    ASSERT_TRUE(r.finished) << r.err.toStdString();
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("Demo question: Keep going?\n"))) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("answer: 7\n"))) << r.out.toStdString();  // No, the default
    EXPECT_FALSE(QImage(png).isNull());
}

TEST(Headless, StartsWithoutTheToolkitsHarmlessChatter)
{
    QTemporaryDir home;
    const QString png = home.filePath(QStringLiteral("quiet.png"));
    const DemoRun r = runDemo({}, {{QStringLiteral("SUITE_SNAPSHOT"), png}, {QStringLiteral("SUITE_SNAPSHOT_AFTER_MS"), QStringLiteral("0")}},
                          home);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_FALSE(r.err.contains(QStringLiteral("XDG_RUNTIME_DIR"))) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QStringLiteral("propagateSizeHints"))) << r.err.toStdString();
}

TEST(Headless, AWritePastTheFileSizeLimitFailsWithEfbigInsteadOfEndingTheProgram)
{
    QTemporaryDir home;
    const std::string target = home.filePath(QStringLiteral("big.bin")).toStdString();
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        const rlimit limit{1024, 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        setenv("XDG_CONFIG_HOME", home.path().toLocal8Bit().constData(), 1);
        execl(GUI_DEMO_PATH, GUI_DEMO_PATH, "-fill", target.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string output;
    char buffer[256];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        output.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 1);  // the demo's start-up fails after the write
    EXPECT_EQ(output, "fill: EFBIG\n");
    EXPECT_EQ(QFileInfo(QString::fromStdString(target)).size(), 1024);
}

TEST(Headless, SnapshotAfterANumberOfCapturedBuffers)
{
    QTemporaryDir home;
    const QString png = home.filePath(QStringLiteral("buffers.png"));
    const DemoRun r = runDemo({QStringLiteral("-capture")},
                          {{QStringLiteral("SUITE_SNAPSHOT"), png},
                           {QStringLiteral("SUITE_SNAPSHOT_AFTER_BUFFERS"), QStringLiteral("3")},
                           {QStringLiteral("SUITE_SOUND"), QStringLiteral("file")}},
                          home);
    ASSERT_TRUE(r.finished) << r.err.toStdString();
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_FALSE(QImage(png).isNull());
}

TEST(Headless, NumericLocaleStaysCWhateverTheEnvironmentSays)
{
    // de_DE writes "0,50"; where it is not installed the run still shows the "C" choice.
    QTemporaryDir home;
    const QString png = home.filePath(QStringLiteral("locale.png"));
    const DemoRun r = runDemo({QStringLiteral("-number")},
                          {{QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8")},
                           {QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8")},
                           {QStringLiteral("SUITE_SNAPSHOT"), png},
                           {QStringLiteral("SUITE_SNAPSHOT_AFTER_MS"), QStringLiteral("0")}},
                          home);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("number: 0.50\n"))) << r.out.toStdString();

    // In this process: whatever locale the toolkit set, the fix brings '.' back.
    const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    platform::fixNumericLocale();
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", 0.5);
    EXPECT_STREQ(text, "0.50");
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    std::setlocale(LC_ALL, "C");
    if (!german)
        GTEST_LOG_(INFO) << "de_DE.UTF-8 is not installed: only the setlocale choice was checked";
}

TEST(Headless, NoDisplayMeansTheOffscreenPlatform)
{
    const char* names[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    std::vector<std::pair<const char*, std::string>> saved;
    for (const char* n : names)
        if (const char* v = std::getenv(n))
            saved.emplace_back(n, v);
    for (const char* n : names)
        unsetenv(n);
    platform::chooseHeadlessPlatform();
    const std::string chosen = std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "";
    // A named display is left alone.
    unsetenv("QT_QPA_PLATFORM");
    setenv("DISPLAY", ":99", 1);
    platform::chooseHeadlessPlatform();
    const bool leftAlone = std::getenv("QT_QPA_PLATFORM") == nullptr;
    for (const char* n : names)
        unsetenv(n);
    for (const auto& [n, v] : saved)
        setenv(n, v.c_str(), 1);
    EXPECT_EQ(chosen, "offscreen");
    EXPECT_TRUE(leftAlone);
}

}  // namespace

namespace {

// Reads the process's standard output until it holds `line` or nothing more comes within a
// minute (a bound against a hang, not a measurement). True when the line came.
bool waitForLine(QProcess& p, const QString& line, QString* out)
{
    while (!out->contains(line) && p.waitForReadyRead(60000))
        *out += QString::fromLocal8Bit(p.readAllStandardOutput());
    return out->contains(line);
}

// The demo with "-ready", its profile in `home`, on `display` (none: offscreen); returns once its
// running loop says "ready".
void startReadyDemo(QProcess& p, const QTemporaryDir& home, const QString& display)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "SUITE_SNAPSHOT"})
        env.remove(QString::fromLatin1(name));
    if (!display.isEmpty())
        env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    env.insert(QStringLiteral("SUITE_SOUND"), QStringLiteral("none"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(GUI_DEMO_PATH), {QStringLiteral("-ready")});
    QString out;
    ASSERT_TRUE(waitForLine(p, QStringLiteral("ready"), &out)) << out.toStdString() << p.readAllStandardError().toStdString();
}

// What the demo's exit step and its frame's destroy step keep.
void expectExitStepRan(const QTemporaryDir& home)
{
    const QSettings profile(home.path() + QStringLiteral("/Orvane/guidemo.conf"), QSettings::IniFormat);
    EXPECT_EQ(profile.value(QStringLiteral("Exit/framed")).toString(), QStringLiteral("1"));
    EXPECT_EQ(profile.value(QStringLiteral("position/maximised")).toString(), QStringLiteral("0"));
    EXPECT_EQ(profile.value(QStringLiteral("position/width")).toString(), QStringLiteral("320"));
}

// The session ends the program (SIGTERM or SIGHUP, as at logout) while its window is up: the run
// leaves through its exit step, so the frame's placement and the exit step's mark are in the profile.
class SessionEnd : public ::testing::TestWithParam<int> {};

TEST_P(SessionEnd, EndsTheRunThroughItsExitStep)
{
    QTemporaryDir home;
    QProcess p;
    ASSERT_NO_FATAL_FAILURE(startReadyDemo(p, home, {}));
    ASSERT_EQ(::kill(pid_t(p.processId()), GetParam()), 0);
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "ended by the signal itself";
    EXPECT_EQ(p.exitCode(), 0);
    expectExitStepRan(home);
}

INSTANTIATE_TEST_SUITE_P(Headless, SessionEnd, ::testing::Values(SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(info.param == SIGTERM ? "SIGTERM" : "SIGHUP"); });

// The display goes away under a running program (the X server ends, as when a remote session
// drops): the toolkit ends the process, but the run first leaves through its exit step.
TEST(Headless, ALostDisplayEndsTheRunThroughItsExitStep)
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        GTEST_SKIP() << "Xvfb is not installed (tools/install-deps.sh installs it)";
    QProcess server;  // a private display on the first free number, which it prints
    server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                                          QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                                          QStringLiteral("640x480x24")});
    QString number;
    ASSERT_TRUE(waitForLine(server, QStringLiteral("\n"), &number)) << "Xvfb gave no display";

    QTemporaryDir home;
    QProcess p;
    ASSERT_NO_FATAL_FAILURE(startReadyDemo(p, home, QLatin1Char(':') + number.trimmed()));
    server.terminate();
    ASSERT_TRUE(server.waitForFinished(60000));
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString said = QString::fromLocal8Bit(p.readAllStandardError());
    EXPECT_TRUE(said.contains(QStringLiteral("X11 connection broke"))) << said.toStdString();
    expectExitStepRan(home);
}

}  // namespace
