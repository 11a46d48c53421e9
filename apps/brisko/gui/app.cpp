#include "app.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "briskoview.h"
#include "commandline.h"
#include "platform/modaldialog.h"
#include "document.h"
#include "mainframe.h"
#include "platform/messagebox.h"
#include "platform/printjob.h"
#include "record.h"
#include "settingsprofile.h"

namespace brisko {

namespace {
CBriskoApp* theApp = nullptr;
}

CBriskoApp::CBriskoApp() : platform::Application(QStringLiteral("brisko")) {
  theApp = this;
  addCommand(platform::cmd::AppAbout, [this] { onAbout(); });
  addCommand(platform::cmd::FilePrintSetup, [this] { platform::runPrintSetup(frame()); });
}

CBriskoApp::~CBriskoApp() {
  if (theApp == this) theApp = nullptr;
}

CBriskoApp* CBriskoApp::get() { return theApp; }

CBriskoDoc* CBriskoApp::doc() const { return static_cast<CBriskoDoc*>(document()); }
CMainFrame* CBriskoApp::frame() const { return static_cast<CMainFrame*>(mainFrame()); }

bool CBriskoApp::initInstance() {
  COption option;
  parseCommandLine(option);
  return startUp(option);
}

bool CBriskoApp::startUp(const COption& option) {
  CRecord::setFailureReporter(
      [](const std::string& message) { platform::messageBox(QString::fromStdString(message), {}, platform::mb::IconExclamation); });
  setRegistryKey(QStringLiteral("Orvane"));
  loadStdProfileSettings(4);
  settings = readSettings(profile());

  if (option.waveformOnly) analysisRow = false;
  if (option.analysisOnly) waveformRow = false;

  platform::DocumentTemplate docTemplate;
  docTemplate.strings = QStringLiteral(
      "Real-time Spectrum\n\nBrisko\nBrisko Files (*.wav)\n.wav\nBrisko.Document\nBrisko Document");
  docTemplate.makeDocument = [] { return std::make_unique<CBriskoDoc>(); };
  docTemplate.makeFrame = [] { return std::make_unique<CMainFrame>(); };
  setDocumentTemplate(docTemplate);
  setTitle(docTemplate.windowTitle());

  if (!processShellCommand(option)) return false;
  frame()->show();
  frame()->dragAcceptFiles(true);

  // A headless run that keeps a picture of the window starts capturing by itself, so the picture
  // shows the sound (interactive runs wait for Start, or the space key).
  if (!qEnvironmentVariableIsEmpty("SUITE_SNAPSHOT"))
    QTimer::singleShot(0, frame(), [this] { doc()->OnStart(frame()->analysisView()); });
  return true;
}

int CBriskoApp::exitInstance() {
  writeSettings(profile(), settings);
  return platform::Application::exitInstance();
}

void CBriskoApp::onAbout() {
  QDialog about(frame());
  about.setWindowTitle(QStringLiteral("About Brisko"));
  auto* layout = new QVBoxLayout(&about);
  layout->addWidget(new QLabel(QStringLiteral("ORV/Brisko V2.6"), &about));
  layout->addWidget(new QLabel(QStringLiteral("Real-time spectrum analyser"), &about));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &about);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &about, &QDialog::accept);
  layout->addWidget(buttons);
  platform::runModal(about);
}

}  // namespace brisko
