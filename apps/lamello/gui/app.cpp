/*
 * Sets up the application and its top-level commands, and keeps a pointer through which other code
 * can reach the one application object. initInstance describes how to make the document, frame and
 * view, lets the command line bring them into being, and only then touches the window. The
 * accessors cast the framework's base pointers to this program's own types, which holds because
 * the template makes exactly those types.
 */
#include "app.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include "document.h"
#include "ids.h"
#include "lamelloview.h"
#include "mainframe.h"
#include "platform/desktop.h"
#include "platform/messagebox.h"
#include "platform/printjob.h"
#include "platform/modaldialog.h"

namespace lamello {

const char* const kHelpPage = "https://orvane.org/lamello/help.html";

namespace {
CLamelloApp* theApp = nullptr;
}

CLamelloApp::CLamelloApp() : platform::Application(QStringLiteral("lamello")) {
  theApp = this;
  addCommand(platform::cmd::AppAbout, [this] { onAbout(); });
  addCommand(kCmdContents, [this] { OnContents(); });
  addCommand(platform::cmd::FilePrintSetup, [this] { platform::runPrintSetup(frame()); });
}

CLamelloApp::~CLamelloApp() {
  // Cleared only if it still points here, so destroying an older object does not wipe out the
  // pointer to a newer one.
  if (theApp == this) theApp = nullptr;
}

CLamelloApp* CLamelloApp::get() { return theApp; }

CLamelloDoc* CLamelloApp::doc() const { return static_cast<CLamelloDoc*>(document()); }
CMainFrame* CLamelloApp::frame() const { return static_cast<CMainFrame*>(mainFrame()); }
// Null while there is no frame, so callers have to check the result.
CLamelloView* CLamelloApp::view() const { return frame() ? frame()->view() : nullptr; }

bool CLamelloApp::initInstance() {
  setRegistryKey(QStringLiteral("Local AppWizard-Generated Applications"));
  loadStdProfileSettings(4);

  platform::DocumentTemplate docTemplate;
  // One string whose fields are separated by line breaks; an empty field keeps its place, so the
  // breaks must stay when a text is changed.
  docTemplate.strings = QStringLiteral(
      "Lamello\n\nLamello\nAudio Files (*.wav)\n.wav\nLamello.Document\nLamell Document");
  // These functions only describe how to build the parts; the document, frame and view come from
  // this template.
  docTemplate.makeDocument = [] { return std::make_unique<CLamelloDoc>(); };
  docTemplate.makeFrame = [] { return std::make_unique<CMainFrame>(); };
  docTemplate.makeView = [] { return new CLamelloView(); };
  setDocumentTemplate(docTemplate);
  setTitle(QStringLiteral("Lamello v2.0"));

  platform::CommandLineInfo info;
  parseCommandLine(info);
  // The lines below use frame() without a check, so they must stay after this call has succeeded.
  if (!processShellCommand(info)) return false;
  frame()->setFrameTitle(title());
  frame()->resize(1024, 720);  // the desktop's usual first size for a new window
  frame()->show();
  if (CLamelloView* v = view()) v->setFocus();
  return true;
}

void CLamelloApp::OnContents() {
  // When the desktop cannot open the page, the message shows its address, so the user can still
  // open it by hand.
  if (!platform::openWithDesktop(QString::fromLatin1(kHelpPage))) {
    platform::messageBox(QStringLiteral("Unable to open '%1'").arg(QString::fromLatin1(kHelpPage)), {},
                         platform::mb::Ok | platform::mb::IconWarning);
  }
}

void CLamelloApp::onAbout() {
  // Lives on the stack and owns the layout, labels and buttons through their parent, so they all
  // go when the function returns.
  QDialog about(frame());
  about.setWindowTitle(QStringLiteral("About Lamello"));
  auto* layout = new QVBoxLayout(&about);
  layout->addWidget(new QLabel(QStringLiteral("Lamello v2.0"), &about));
  layout->addWidget(new QLabel(QStringLiteral("Cochlea simulator: a 512-channel gammatone filterbank in slow motion"), &about));
  layout->addWidget(new QLabel(QStringLiteral("Basilar membrane, hair-cell activity, excitation and loudness"), &about));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &about);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &about, &QDialog::accept);
  layout->addWidget(buttons);
  platform::runModal(about);
}

}  // namespace lamello
