// The end of a session in every state a user can be in: the demo program on a display of its own
// (Xvfb), with a modal dialog up, capture or replay running, or nothing going on, is ended by
// losing its display, by SIGTERM or by SIGHUP. Every way ends the process without a crash and keeps
// exactly what File > Exit keeps.
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <csignal>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace {

enum class Ending { LostDisplay, Terminate, HangUp };

struct SessionState {
    const char* name;
    QStringList flags;  // the demo's, besides -ready
};

void PrintTo(const SessionState& state, std::ostream* os) { *os << state.name; }
void PrintTo(Ending ending, std::ostream* os)
{
    *os << (ending == Ending::LostDisplay ? "lost display" : ending == Ending::Terminate ? "SIGTERM" : "SIGHUP");
}

// Reads the process's standard output until it holds `line` or nothing more comes within a
// minute (a bound against a hang, not a measurement). True when the line came.
bool waitForOutput(QProcess& p, const QString& line, QString* out)
{
    while (!out->contains(line) && p.waitForReadyRead(60000))
        *out += QString::fromLocal8Bit(p.readAllStandardOutput());
    return out->contains(line);
}

// A private X server on the first free display number; ends with the object.
class PrivateDisplay {
public:
    bool start()
    {
        server_.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                                               QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                                               QStringLiteral("800x600x24")});
        QString number;
        if (!waitForOutput(server_, QStringLiteral("\n"), &number))
            return false;
        name_ = QLatin1Char(':') + number.trimmed();
        return true;
    }
    void stop()
    {
        server_.terminate();
        server_.waitForFinished(60000);
    }
    ~PrivateDisplay()
    {
        if (server_.state() != QProcess::NotRunning) {
            server_.kill();
            server_.waitForFinished(60000);
        }
    }
    const QString& name() const { return name_; }

private:
    QProcess server_;
    QString name_;
};

// The demo on `display` with its profile in `home` and the file sound device at real pace.
void startDemo(QProcess& p, const QTemporaryDir& home, const QString& display, const QStringList& flags)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "SUITE_SNAPSHOT", "SUITE_SOUND_CLOCK", "SUITE_SOUND_IN",
                             "SUITE_SOUND_OUT", "SUITE_PRINT_PDF", "QT_QPA_PLATFORMTHEME"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    env.insert(QStringLiteral("SUITE_SOUND"), QStringLiteral("file"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(GUI_DEMO_PATH), QStringList{QStringLiteral("-ready")} + flags);
}

QByteArray profileOf(const QTemporaryDir& home)
{
    QFile f(home.path() + QStringLiteral("/Orvane/guidemo.conf"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(no profile)");
}

// What File > Exit keeps in the same state without a dialog (the reference each ending must match).
QByteArray keptByFileExit(const QStringList& soundFlags)
{
    PrivateDisplay display;
    if (!display.start())
        return "(no display)";
    QTemporaryDir home;
    QProcess p;
    startDemo(p, home, display.name(), soundFlags + QStringList{QStringLiteral("-exit")});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return "(File > Exit failed: " + p.readAllStandardError() + ")";
    return profileOf(home);
}

class SessionEndIn : public ::testing::TestWithParam<std::tuple<SessionState, Ending>> {};

TEST_P(SessionEndIn, EndsCleanlyAndKeepsWhatFileExitKeeps)
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        GTEST_SKIP() << "Xvfb is not installed (tools/install-deps.sh installs it)";
    const auto& [state, ending] = GetParam();
    QStringList soundFlags;
    for (const QString& flag : state.flags)
        if (flag == QLatin1String("-capture") || flag == QLatin1String("-replay"))
            soundFlags << flag;
    const QByteArray expected = keptByFileExit(soundFlags);

    PrivateDisplay display;
    ASSERT_TRUE(display.start()) << "Xvfb gave no display";
    QTemporaryDir home;
    QProcess p;
    startDemo(p, home, display.name(), state.flags);
    QString out;
    ASSERT_TRUE(waitForOutput(p, QStringLiteral("ready"), &out)) << out.toStdString() << p.readAllStandardError().toStdString();
    switch (ending) {
    case Ending::LostDisplay: display.stop(); break;
    case Ending::Terminate: ::kill(pid_t(p.processId()), SIGTERM); break;
    case Ending::HangUp: ::kill(pid_t(p.processId()), SIGHUP); break;
    }
    ASSERT_TRUE(p.waitForFinished(60000));
    const std::string said = p.readAllStandardError().toStdString();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "crashed or ended by a signal: " << said;
    // The toolkit ends the process with status 1 when its display goes; a signal ends the run as usual.
    EXPECT_EQ(p.exitCode(), ending == Ending::LostDisplay ? 1 : 0) << said;
    EXPECT_EQ(said.find("double free"), std::string::npos) << said;
    EXPECT_EQ(profileOf(home).toStdString(), expected.toStdString());
}

const SessionState kStates[] = {
    {"Idle", {}},
    {"About", {QStringLiteral("-dialog"), QStringLiteral("about")}},
    {"MessageBox", {QStringLiteral("-dialog"), QStringLiteral("box")}},
    {"FileOpen", {QStringLiteral("-dialog"), QStringLiteral("open")}},
    {"FileSave", {QStringLiteral("-dialog"), QStringLiteral("save")}},
    {"Print", {QStringLiteral("-dialog"), QStringLiteral("print")}},
    {"PageSetup", {QStringLiteral("-dialog"), QStringLiteral("setup")}},
    {"PrintPreview", {QStringLiteral("-dialog"), QStringLiteral("preview")}},
    {"Capturing", {QStringLiteral("-capture")}},
    {"Replaying", {QStringLiteral("-replay")}},
    {"CapturingWithAbout", {QStringLiteral("-capture"), QStringLiteral("-dialog"), QStringLiteral("about")}},
    {"ReplayingWithMessageBox", {QStringLiteral("-replay"), QStringLiteral("-dialog"), QStringLiteral("box")}},
    {"CapturingWithFileOpen", {QStringLiteral("-capture"), QStringLiteral("-dialog"), QStringLiteral("open")}},
};

INSTANTIATE_TEST_SUITE_P(Leaving, SessionEndIn,
                         ::testing::Combine(::testing::ValuesIn(kStates),
                                            ::testing::Values(Ending::LostDisplay, Ending::Terminate, Ending::HangUp)),
                         [](const auto& info) {
                             const Ending e = std::get<1>(info.param);
                             return std::string(std::get<0>(info.param).name) +
                                    (e == Ending::LostDisplay ? "_LostDisplay" : e == Ending::Terminate ? "_SIGTERM" : "_SIGHUP");
                         });

}  // namespace
