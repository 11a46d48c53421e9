// Whole-program runs of the demo program without a display: it starts offscreen by itself, keeps
// the numeric locale "C", and the snapshot setting saves its window as PNG and ends it.
#include "platform/application.h"

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <clocale>
#include <cstdio>
#include <cstring>

#include <gtest/gtest.h>

namespace {

struct DemoRun {
    int exitCode = -1;
    bool finished = false;
    QString out;
    QString err;
};

// Runs the demo with no display named at all, plus `extra` settings.
DemoRun runDemo(const QStringList& args, const std::vector<std::pair<QString, QString>>& extra, const QTemporaryDir& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "SUITE_SNAPSHOT",
                             "SUITE_SNAPSHOT_AFTER_MS", "SUITE_SNAPSHOT_AFTER_BUFFERS"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    env.insert(QStringLiteral("SUITE_SOUND"), QStringLiteral("none"));
    for (const auto& [k, v] : extra)
        env.insert(k, v);
    QProcess p;
    p.setProcessEnvironment(env);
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
