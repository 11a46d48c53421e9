/*
 * Sets up the application and connects the framework to this program's document, frame and view.
 * The constructor registers the commands, while initInstance configures the libraries, hands over
 * the factories and lets the command line start the document. The typed accessors then give the
 * other code the objects those factories made. The help commands share one path-opening routine,
 * which relies on the page paths stored during start-up.
 */
#include "app.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include "platform/modaldialog.h"
#include "document.h"
#include "helppaths.h"
#include "ids.h"
#include "mainframe.h"
#include "orvlib/config.h"
#include "platform/desktop.h"
#include "platform/messagebox.h"
#include "platform/printjob.h"
#include "tarvixview.h"
#include "vek/build.h"

namespace tarvix {

CTarvixApp::CTarvixApp() : platform::Application(QStringLiteral("tarvix"))
{
    addCommand(platform::cmd::AppAbout, [this] { OnAppAbout(); });
    addCommand(kCmdHelpContents, [this] { OnHelpContents(); });
    addCommand(kCmdHelpTutorial, [this] { OnHelpTutorial(); });
    addCommand(platform::cmd::FilePrintSetup, [this] { platform::runPrintSetup(mainFrame()); });
}

// The casts are unchecked and hold because the template in initInstance makes exactly these
// classes. Changing a factory there means changing its accessor here.
CTarvixDoc* CTarvixApp::Doc() const { return static_cast<CTarvixDoc*>(document()); }
CMainFrame* CTarvixApp::Frame() const { return static_cast<CMainFrame*>(mainFrame()); }
CTarvixView* CTarvixApp::View() const
{
    // Null until a document with at least one view exists, so callers must check; with several
    // views, the first one counts.
    return Doc() && !Doc()->views().empty() ? static_cast<CTarvixView*>(Doc()->views().front()) : nullptr;
}

bool CTarvixApp::initInstance()
{
    orv::orvsetconfig(orv::orvconfig::tarvix());
    vekusebuild(vekbuild::older);
    setRegistryKey(QStringLiteral("Local AppWizard-Generated Applications"));
    loadStdProfileSettings(4);

    // The factories must be registered before processShellCommand, the step after which the frame
    // is used.
    platform::DocumentTemplate docTemplate;
    docTemplate.strings = QStringLiteral("tarvix\n\nTarvix\n\n\nTarvix.Document\nTarvix Document");
    docTemplate.makeDocument = [] { return std::make_unique<CTarvixDoc>(); };
    docTemplate.makeFrame = [] { return std::make_unique<CMainFrame>(); };
    docTemplate.makeView = [] { return new CTarvixView; };
    setDocumentTemplate(docTemplate);
    setTitle(docTemplate.windowTitle());

    // The page paths derive from the executable's own path, so they do not depend on the working
    // directory.
    const HelpPaths pages = HelpPathsFor(QCoreApplication::applicationFilePath().toStdString());
    m_helpPath = QString::fromStdString(pages.help);
    m_tutorialPath = QString::fromStdString(pages.tutorial);

    platform::CommandLineInfo info;
    parseCommandLine(info);
    // Frame() is used without a null check below, so a refused command line must leave here first.
    if (!processShellCommand(info)) return false;
    Frame()->resize(kFirstWidth, kFirstHeight);
    Frame()->show();
    return true;
}

void CTarvixApp::OpenPage(const QString& path)
{
    if (!platform::openWithDesktop(path))
        platform::messageBox(QStringLiteral("Unable to open '%1'").arg(path), {}, platform::mb::IconExclamation);
}

void CTarvixApp::OnHelpContents() { OpenPage(m_helpPath); }

void CTarvixApp::OnHelpTutorial() { OpenPage(m_tutorialPath); }

void CTarvixApp::OnAppAbout()
{
    // The dialog lives on the stack and owns its layout, labels and buttons as Qt children, so
    // they go when the function returns; runModal must therefore finish before that.
    QDialog about(mainFrame());
    about.setWindowTitle(QStringLiteral("About Tarvix"));
    auto* layout = new QVBoxLayout(&about);
    layout->addWidget(new QLabel(QStringLiteral("ORV/Tarvix Vs 1.02"), &about));
    layout->addWidget(new QLabel(QStringLiteral("Signals and systems workbench"), &about));
    layout->addWidget(new QLabel(QStringLiteral("Input, system response and output in time and frequency"), &about));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &about);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &about, &QDialog::accept);
    layout->addWidget(buttons);
    platform::runModal(about);
}

}  // namespace tarvix
