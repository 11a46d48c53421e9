#include "app.h"

#include "commandline.h"
#include "document.h"
#include "ids.h"
#include "mainframe.h"
#include "orvlib/files.h"
#include "platform/desktop.h"
#include "platform/messagebox.h"
#include "platform/modaldialog.h"
#include "platform/printjob.h"
#include "vorrelview.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include <cstdlib>

namespace vorrel {

CVorrelApp::CVorrelApp() : platform::Application(QStringLiteral("vorrel")) {
    addCommand(id::HelpContents, [this] { OnHelp(); });
    addCommand(platform::cmd::AppAbout, [this] { OnAbout(); });
    addCommand(platform::cmd::FilePrintSetup, [this] { platform::runPrintSetup(mainFrame()); });
}

CVorrelDoc* CVorrelApp::doc() const { return static_cast<CVorrelDoc*>(document()); }
CMainFrame* CVorrelApp::frame() const { return static_cast<CMainFrame*>(mainFrame()); }
CVorrelView* CVorrelApp::view() const { return frame() ? frame()->view() : nullptr; }

bool CVorrelApp::initInstance() {
    std::vector<std::string> args;
    for (const QString& a : arguments()) args.push_back(a.toStdString());
    const CommandLine cl = vorrel::parseCommandLine(args);
    if (cl.action == CommandLine::Action::Banner) {
        platform::messageBox(QString::fromStdString(bannerText()), {}, platform::mb::IconInformation);
        std::exit(0);
    }
    if (cl.action == CommandLine::Action::Fail) orv::error("%s", cl.error.c_str());
    CVorrelDoc::setItemSpecs(cl.specs);

    setRegistryKey(QStringLiteral("Orvane"));
    loadStdProfileSettings(4);
    platform::DocumentTemplate docTemplate;
    docTemplate.strings =
        QStringLiteral("Vorrel\n\nORV\nAudio Files (*.orv,*.wav)\n.orv;.wav\nORV.Document\nORV Document");
    docTemplate.makeDocument = [] { return std::make_unique<CVorrelDoc>(); };
    docTemplate.makeFrame = [] { return std::make_unique<CMainFrame>(); };
    docTemplate.makeView = [] { return new CVorrelView(); };
    setDocumentTemplate(docTemplate);
    setTitle(docTemplate.windowTitle());

    platform::CommandLineInfo info;
    if (!cl.file.empty()) {
        info.shellCommand = platform::CommandLineInfo::ShellCommand::FileOpen;
        info.fileName = QString::fromStdString(cl.file);
    }
    if (!processShellCommand(info)) return false;
    frame()->resize(900, 680);
    frame()->show();
    frame()->dragAcceptFiles(true);
    return true;
}

QString CVorrelApp::helpPath() const {
    const QString dir = QCoreApplication::applicationDirPath();
    return dir.isEmpty() ? QStringLiteral("vorrel.htm") : dir + QStringLiteral("/vorrel.htm");
}

void CVorrelApp::OnHelp() {
    const QString path = helpPath();
    if (!platform::openWithDesktop(path))
        platform::messageBox(QStringLiteral("Unable to open '%1'").arg(path), {}, platform::mb::IconExclamation);
}

void CVorrelApp::OnAbout() {
    QDialog about(mainFrame());
    about.setWindowTitle(QStringLiteral("About Vorrel"));
    auto* layout = new QVBoxLayout(&about);
    layout->addWidget(new QLabel(QStringLiteral("Vorrel Version 1.0"), &about));
    layout->addWidget(new QLabel(QStringLiteral("Fx histograms from laryngograph and speech recordings"), &about));
    layout->addWidget(new QLabel(CVorrelView::caption(), &about));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &about);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &about, &QDialog::accept);
    layout->addWidget(buttons);
    platform::runModal(about);
}

}  // namespace vorrel
