/*
 * Starts the program and answers its application-wide commands. The constructor publishes the
 * object for get() and registers About and the home page; startUp then builds the main frame
 * through the framework, gives it a drawn icon and shows it. The spectrogram window is reached
 * through that frame, so both accessors depend on startUp having succeeded.
 */
#include "app.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include "column.h"
#include "configdlg.h"
#include "ids.h"
#include "mainframe.h"
#include "platform/bitmap.h"
#include "platform/desktop.h"
#include "platform/messagebox.h"
#include "platform/modaldialog.h"
#include "record.h"
#include "spectrogramwnd.h"

namespace strivo {

namespace {

// Not owned: the constructor sets it and the destructor clears it, so get() returns null outside
// the object's life.
CStrivoApp* theApp = nullptr;

// The program's icon: a small heat-coloured spectrogram.
QImage makeIcon() {
  const ColourTable heat = RebuiltColourTable(1);
  QImage image = platform::makeBitmap(32, 32, 0);
  for (int x = 0; x < 32; ++x)
    for (int y = 0; y < 32; ++y) {
      // The clamp keeps the table index within 0 to 31: x = 0, y = 0 gives 29, while x = 4, y = 31
      // gives -12 and becomes 0.
      const int k = std::clamp(31 - y + ((x * 7 + y * 3) % 11) - 12 + (x % 8 < 3 ? 10 : 0), 0, 31);
      const Colour c = heat[k];
      image.setPixel(x, y, platform::toQRgb(platform::rgb(c.red, c.green, c.blue)));
    }
  return image;
}

}  // namespace

CStrivoApp::CStrivoApp() : Application(QString::fromUtf8(kAppName)) {
  theApp = this;
  addCommand(platform::cmd::AppAbout, [this] { onAbout(); });
  addCommand(kIdHomePage, [this] { onHomePage(); });
}

CStrivoApp::~CStrivoApp() {
  // The test keeps a newer application object registered if an older one is destroyed after it was
  // built.
  if (theApp == this) theApp = nullptr;
}

CStrivoApp* CStrivoApp::get() { return theApp; }

CMainFrame* CStrivoApp::frame() const { return static_cast<CMainFrame*>(mainFrame()); }

CSpectrogramWnd* CStrivoApp::spectrogram() const { return frame() ? frame()->spectrogram() : nullptr; }

bool CStrivoApp::initInstance() { return startUp(); }

bool CStrivoApp::startUp() {
  setRegistryKey(QStringLiteral("Orvane"));  // nothing is stored
  // Installed before the frame is built, so that it is in place before the user can start a
  // recording.
  CRecord::setFailureReporter(platform::exclamationBox);
  // A failure leaves here, before frame() is dereferenced below.
  if (!startWithoutDocument(QString::fromUtf8(kCaption), [] { return std::make_unique<CMainFrame>(); })) return false;
  frame()->setWindowIcon(QIcon(QPixmap::fromImage(makeIcon())));
  frame()->show();
  return true;
}

void CStrivoApp::onHomePage() {
  platform::openWithDesktop(QString::fromUtf8(kHomePage));  // the result is not reported
}

void CStrivoApp::onAbout() {
  QDialog about(frame());
  about.setWindowTitle(QStringLiteral("About Strivo"));
  auto* layout = new QHBoxLayout(&about);
  auto* icon = new QLabel(&about);
  icon->setPixmap(QPixmap::fromImage(makeIcon()));
  layout->addWidget(icon);
  auto* texts = new QVBoxLayout;
  texts->addWidget(new QLabel(QStringLiteral("ORV/Strivo Version 1.0"), &about));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &about);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &about, &QDialog::accept);
  texts->addWidget(buttons);
  layout->addLayout(texts);
  platform::runModal(about);
}

}  // namespace strivo
