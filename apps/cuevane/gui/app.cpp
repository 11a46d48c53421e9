/*
 * Starts the application and ties the framework's generic document, frame and view to cuevane's
 * own classes. The constructor registers the instance that get() returns; initInstance then
 * configures the ORV library, installs the template and lets the command line create or open a
 * document, after which the frame can be shown.
 */
#include "app.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include "cuevaneview.h"
#include "document.h"
#include "mainframe.h"
#include "orvlib/config.h"

namespace cuevane {

namespace {
CcuevaneApp* theApp = nullptr;
}

CcuevaneApp::CcuevaneApp() : platform::Application(QStringLiteral("cuevane")) {
  theApp = this;
  addCommand(platform::cmd::AppAbout, [this] { onAbout(); });
}

CcuevaneApp::~CcuevaneApp() {
  // Cleared only if it still points here, so destroying an older instance does not unregister a
  // newer one.
  if (theApp == this) theApp = nullptr;
}

CcuevaneApp* CcuevaneApp::get() { return theApp; }

// The unchecked casts here and in frame() rely on the template set in initInstance, whose
// factories make exactly these types.
CcuevaneDoc* CcuevaneApp::doc() const { return static_cast<CcuevaneDoc*>(document()); }
CMainFrame* CcuevaneApp::frame() const { return static_cast<CMainFrame*>(mainFrame()); }
CcuevaneView* CcuevaneApp::view() const { return frame() ? frame()->markView() : nullptr; }

bool CcuevaneApp::initInstance() {
  // Comes before the command line is processed, since that may already open an ORV file.
  orv::orvsetconfig(orv::orvconfig::cuevane());
  setRegistryKey(QStringLiteral("Orvane"));
  loadStdProfileSettings(4);

  platform::DocumentTemplate docTemplate;
  docTemplate.strings = QStringLiteral(
      "cuevane\n\ncuevane\nAudio Files (*.wav,*.orv)\n.wav;.orv\ncuevane.Document\ncuevane.Document");
  docTemplate.makeDocument = [] { return std::make_unique<CcuevaneDoc>(); };
  docTemplate.makeFrame = [] { return std::make_unique<CMainFrame>(); };
  docTemplate.makeView = [] { return new CcuevaneView(); };
  setDocumentTemplate(docTemplate);
  setTitle(docTemplate.windowTitle());

  platform::CommandLineInfo info;
  parseCommandLine(info);
  if (!processShellCommand(info)) return false;
  frame()->show();
  frame()->dragAcceptFiles(true);
  // Gives the mark list the keyboard focus, so letter keys reach it without a click first.
  if (CcuevaneView* v = view()) v->setFocus();
  return true;
}

void CcuevaneApp::onAbout() {
  // Lives on the stack and owns its child widgets; exec() returns once the dialog is closed.
  QDialog about(frame());
  about.setWindowTitle(QStringLiteral("About cuevane"));
  auto* layout = new QVBoxLayout(&about);
  layout->addWidget(new QLabel(QStringLiteral("cuevane Version 1.0"), &about));
  layout->addWidget(new QLabel(QStringLiteral("Audio indexer: mark labelled times while listening"), &about));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &about);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &about, &QDialog::accept);
  layout->addWidget(buttons);
  about.exec();
}

}  // namespace cuevane
