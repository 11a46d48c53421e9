#include "app.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/modaldialog.h"
#include "document.h"
#include "ids.h"
#include "mainframe.h"
#include "platform/messagebox.h"
#include "platform/printjob.h"
#include "record.h"
#include "capturepane.h"

namespace quenly {

namespace {
CQuenlyApp* theApp = nullptr;
}

CQuenlyApp::CQuenlyApp() : platform::Application(QStringLiteral("quenly")) {
  theApp = this;
  addCommand(platform::cmd::AppAbout, [this] { onAbout(); });
  addCommand(kCmdShortcuts, [this] { onShortcuts(); });
  addCommand(platform::cmd::FilePrintSetup, [this] { platform::runPrintSetup(frame()); });
}

CQuenlyApp::~CQuenlyApp() {
  if (theApp == this) theApp = nullptr;
}

int CQuenlyApp::exitInstance() {
  // Runs while the document and the application's range still exist, however the program ends.
  if (CQuenlyDoc* d = doc()) d->SaveProfile(profile());
  return platform::Application::exitInstance();
}

CQuenlyApp* CQuenlyApp::get() { return theApp; }

CQuenlyDoc* CQuenlyApp::doc() const { return static_cast<CQuenlyDoc*>(document()); }
CMainFrame* CQuenlyApp::frame() const { return static_cast<CMainFrame*>(mainFrame()); }

bool CQuenlyApp::initInstance() {
  CRecord::setFailureReporter([](const std::string& message) {
    platform::messageBox(QString::fromStdString(message), {}, platform::mb::IconExclamation);
  });
  setRegistryKey(QStringLiteral("Orvane"));
  loadStdProfileSettings(4);

  platform::DocumentTemplate docTemplate;
  docTemplate.strings = QStringLiteral("Quenly\n\nQuenly\n\n\nQuenly.Document\nQuenly Document");
  docTemplate.makeDocument = [] { return std::make_unique<CQuenlyDoc>(); };
  docTemplate.makeFrame = [] { return std::make_unique<CMainFrame>(); };
  setDocumentTemplate(docTemplate);
  setTitle(docTemplate.windowTitle());

  platform::CommandLineInfo info;
  parseCommandLine(info);
  if (!processShellCommand(info)) return false;
  frame()->show();

  // A headless run that keeps a picture of the window starts capturing by itself, so the picture
  // shows the sound (interactive runs wait for Start, or the space key).
  if (!qEnvironmentVariableIsEmpty("SUITE_SNAPSHOT"))
    QTimer::singleShot(0, frame(), [this] { doc()->OnStart(frame()->waveView()); });
  return true;
}

void CQuenlyApp::onAbout() {
  QDialog about(frame());
  about.setWindowTitle(QStringLiteral("About Quenly"));
  auto* layout = new QVBoxLayout(&about);
  auto* row = new QHBoxLayout;
  auto* icon = new QLabel(&about);
  icon->setPixmap(about.style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
  row->addWidget(icon);
  row->addWidget(new QLabel(QStringLiteral("Quenly Version 1.3 (2007-10-13)"), &about));
  layout->addLayout(row);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &about);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &about, &QDialog::accept);
  layout->addWidget(buttons);
  platform::runModal(about);
}

void CQuenlyApp::onShortcuts() {
  platform::messageBox(QString::fromLatin1(kShortcutsText), {}, platform::mb::IconInformation);
}

}  // namespace quenly
