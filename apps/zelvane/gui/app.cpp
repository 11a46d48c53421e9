/*
 * Ties the program together: the constructor registers the application object and its About
 * command, and startUp builds and shows the main frame. The frame and view accessors depend on
 * that frame, so view() gives null while there is none.
 */
#include "app.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include "childview.h"
#include "ids.h"
#include "logo.h"
#include "mainframe.h"
#include "platform/messagebox.h"
#include "platform/modaldialog.h"
#include "record.h"

namespace zelvane {

namespace {

CZelvaneApp* theApp = nullptr;

}  // namespace

CZelvaneApp::CZelvaneApp() : Application(QString::fromUtf8(kAppName)) {
  theApp = this;
  addCommand(platform::cmd::AppAbout, [this] { onAbout(); });
}

CZelvaneApp::~CZelvaneApp() {
  // Only the registered object clears the pointer, so destroying an older instance leaves a newer
  // one reachable.
  if (theApp == this) theApp = nullptr;
}

CZelvaneApp* CZelvaneApp::get() { return theApp; }

// The unchecked cast holds because the factory passed in startUp makes a CMainFrame.
CMainFrame* CZelvaneApp::frame() const { return static_cast<CMainFrame*>(mainFrame()); }

CChildView* CZelvaneApp::view() const { return frame() ? frame()->childView() : nullptr; }

bool CZelvaneApp::initInstance() { return startUp(); }

bool CZelvaneApp::startUp() {
  setRegistryKey(QStringLiteral("Local AppWizard-Generated Applications"));  // nothing is stored
  CRecord::setFailureReporter(platform::exclamationBox);
  if (!startWithoutDocument(QString::fromUtf8(kCaption), [] { return std::make_unique<CMainFrame>(); })) return false;
  // The frame may be used without a null test here only because the failed start has already
  // returned.
  frame()->show();
  return true;
}

void CZelvaneApp::onAbout() {
  // The dialog lives on the stack and owns its widgets and layouts, which go with it when this
  // method returns.
  QDialog about(frame());
  about.setWindowTitle(QStringLiteral("About zelvane"));
  auto* layout = new QHBoxLayout(&about);
  auto* picture = new QLabel(&about);
  // The default scaling ignores the aspect ratio, so the 300 x 301 logo fills exactly 100 x 100.
  picture->setPixmap(QPixmap::fromImage(MakeLogo().scaled(100, 100)));
  layout->addWidget(picture);
  auto* texts = new QVBoxLayout;
  texts->addWidget(new QLabel(QStringLiteral("zelvane Version 1.0"), &about));
  texts->addWidget(new QLabel(QStringLiteral("Live spectra of the recording input, 16 kHz"), &about));
  texts->addWidget(new QLabel(QStringLiteral("S starts and stops, Esc toggles full screen"), &about));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &about);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &about, &QDialog::accept);
  texts->addWidget(buttons);
  layout->addLayout(texts);
  platform::runModal(about);
}

}  // namespace zelvane
