/*
 * Starts and ends the program: it creates the main frame, loads the source recordings into the set
 * that the frame shares, and releases them on exit. Start-up runs from initInstance through
 * startUp, where the frame has to exist before the sources are loaded and the window is shown.
 * Recordings that cannot be read only cause a warning, and the program goes on with those sources
 * silent.
 */
#include "app.h"

#include "childview.h"
#include "ids.h"
#include "mainframe.h"
#include "splashwnd.h"
#include "sourcewav.h"

#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/desktop.h"
#include "platform/messagebox.h"
#include "platform/modaldialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include <cstdlib>

namespace muffeo {

namespace {

// Set by the constructor and cleared by the destructor, so get() returns null outside the
// application object's lifetime.
CMuffeoApp* theApp = nullptr;
// The window icon: the three source colours as bars.
QIcon makeIcon()
{
    QImage image = platform::makeBitmap(32, 32, platform::rgb(255, 255, 255));
    {
        platform::DC dc(image);
        dc.fillRect({2, 12, 10, 30}, platform::rgb(0, 200, 0));
        dc.fillRect({12, 6, 20, 30}, platform::rgb(200, 200, 0));
        dc.fillRect({22, 18, 30, 30}, platform::rgb(200, 0, 0));
    }
    return QIcon(QPixmap::fromImage(image));
}

}  // namespace

void CMuffeoCommandLine::parseParam(const QString& param, bool isFlag, bool)
{
    // Other parameters are ignored here, and the flag matches in any letter case.
    if (isFlag && param.compare(QStringLiteral("nologo"), Qt::CaseInsensitive) == 0)
        showSplash = false;
}

CMuffeoApp::CMuffeoApp() : Application(QStringLiteral("muffeo"))
{
    theApp = this;
    addCommand(platform::cmd::AppAbout, [this] { onAbout(); });
    addCommand(kIdHomePage, [this] { onHomePage(); });
}

CMuffeoApp::~CMuffeoApp()
{
    // Clears the pointer only if it still refers to this object, so a later instance stays
    // registered.
    if (theApp == this)
        theApp = nullptr;
}

CMuffeoApp* CMuffeoApp::get() { return theApp; }

// The unchecked cast relies on the document template in startUp, whose factory makes a CMainFrame.
CMainFrame* CMuffeoApp::frame() const { return static_cast<CMainFrame*>(mainFrame()); }

// Null until the frame exists, so callers must be ready for that during start-up.
CChildView* CMuffeoApp::view() const { return frame() ? frame()->childView() : nullptr; }


bool CMuffeoApp::initInstance()
{
    CMuffeoCommandLine commandLine;
    parseCommandLine(commandLine);
    return startUp(commandLine);
}

bool CMuffeoApp::startUp(const CMuffeoCommandLine& commandLine)
{
    CSplashWnd::EnableSplashScreen(commandLine.showSplash);
    setRegistryKey(QStringLiteral("Orvane"));  // nothing is stored under it

    platform::DocumentTemplate t;
    t.strings = QString::fromUtf8(kCaption);
    // The frame is built on this object's own sources and replayer, so both must outlive it.
    t.makeFrame = [this] { return std::make_unique<CMainFrame>(sources_, replayer_); };
    setDocumentTemplate(std::move(t));
    // A fixed command is passed instead of the user's command line, whose only effect here is the
    // splash setting.
    platform::CommandLineInfo nothing;
    nothing.shellCommand = platform::CommandLineInfo::ShellCommand::FileNothing;
    if (!processShellCommand(nothing))
        return false;

    // Loaded once the frame exists but before it is shown, so any warning boxes come ahead of the
    // main window.
    LoadSources();
    frame()->setWindowIcon(makeIcon());
    frame()->show();
    return true;
}

// Looks in the working directory first, then under the base directory, where an unset or empty
// environment variable selects the installed one. If neither has the file, the plain name is
// returned, so the warning quotes that instead of the shared path.
QString CMuffeoApp::SourcePath(const char* name)
{
    const QString local = QString::fromUtf8(name);
    if (QFileInfo::exists(local))
        return local;
    const char* base = std::getenv("ORVBASE");
    const QString baseDir = base && *base ? QString::fromLocal8Bit(base) : QStringLiteral(MUFFEO_INSTALLED_BASE);
    const QString shared = QDir(baseDir).filePath(QStringLiteral("data/muffeo/") + local);
    return QFileInfo::exists(shared) ? shared : local;
}

void CMuffeoApp::LoadSources()
{
    for (int s = 0; s < kSourceCount; ++s) {
        WavReadResult loaded = ReadWavFile(SourcePath(kSourceFiles[s].name).toStdString(), kSourceFiles[s].peak);
        if (!loaded.message.empty())
            platform::messageBox(QString::fromStdString(loaded.message), {}, platform::mb::IconExclamation);
        // Also runs after a failed read: the samples are then empty, the count becomes 0 and the
        // mixer skips the source.
        sources_.set(s, std::move(loaded.samples));
    }
}

int CMuffeoApp::exitInstance()
{
    // Replay stops before the recordings are emptied below, while the samples it plays from are
    // still in place.
    if (replayer_.IsOpen())
        replayer_.Stop();
    for (int s = 0; s < kSourceCount; ++s)
        sources_.set(s, {});
    return Application::exitInstance();
}

void CMuffeoApp::onHomePage()
{
    platform::openWithDesktop(QString::fromUtf8(kHomePage));  // the result is not reported
}

void CMuffeoApp::onAbout()
{
    // Lives on the stack and parents its widgets, so they are destroyed with it once the modal run
    // returns.
    QDialog about(frame());
    about.setWindowTitle(QStringLiteral("About Muffeo"));
    auto* layout = new QVBoxLayout(&about);
    layout->addWidget(new QLabel(QStringLiteral("%1 Version 1.0").arg(QString::fromUtf8(kCaption)), &about));
    layout->addWidget(new QLabel(QStringLiteral("Hearing-loss simulator: speech, music and noise"), &about));
    layout->addWidget(new QLabel(QString::fromUtf8(kHomePage), &about));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &about);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &about, &QDialog::accept);
    layout->addWidget(buttons);
    platform::runModal(about);
}

}  // namespace muffeo
