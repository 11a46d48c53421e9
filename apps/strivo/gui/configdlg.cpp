/*
 * Builds the configuration dialog and keeps its radio buttons in step with one settings structure.
 * The fields hold the truth: a click writes its value through fieldOf, and SetMarks then derives
 * every mark from the fields again. The sampling rate is the exception, living in the drop-down
 * list until OK copies it into the fields. The caller should therefore read settings() after the
 * dialog has been accepted.
 */
#include "configdlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cstring>

namespace strivo {

namespace {

// These texts are both shown and parsed: setSettings looks a rate up by its decimal text and
// accept converts the text back, so each entry must stay a plain integer.
const char* const kRates[] = {"8000", "10000", "11025", "12800", "16000", "20000", "22050"};

}  // namespace

CSpectrogramConfigDlg::CSpectrogramConfigDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Strivo Configuration"));
  auto* layout = new QVBoxLayout(this);

  auto* analysis = new QGroupBox(QStringLiteral("Analysis Parameters"), this);
  auto* a = new QGridLayout(analysis);
  a->addWidget(new QLabel(QStringLiteral("Sampling rate : "), analysis), 0, 0);
  rateList_ = new QComboBox(analysis);
  for (const char* rate : kRates) rateList_->addItem(QString::fromUtf8(rate));
  a->addWidget(rateList_, 0, 1);
  a->addWidget(new QLabel(QStringLiteral("Samples/sec"), analysis), 0, 2);
  a->addWidget(new QLabel(QStringLiteral("Analysis bandwidth : "), analysis), 1, 0);
  layout->addWidget(analysis);

  auto* display = new QGroupBox(QStringLiteral("Display Parameters"), this);
  auto* d = new QGridLayout(display);
  d->addWidget(new QLabel(QStringLiteral("Time per pixel : "), display), 0, 0);
  d->addWidget(new QLabel(QStringLiteral("Dynamic range : "), display), 1, 0);
  d->addWidget(new QLabel(QStringLiteral("Colour map : "), display), 2, 0);
  layout->addWidget(display);

  // Each radio sets its field and all marks again from the fields (they are not exclusive
  // groups of their own, the fields decide).
  auto addChoice = [this](QGridLayout* grid, int row, int column, const char* field, int value, const char* text) {
    auto* button = new QRadioButton(QString::fromUtf8(text), grid->parentWidget());
    // Without this, Qt would treat all radios in one group box as a single set, and choosing a
    // dynamic range would clear the time per pixel.
    button->setAutoExclusive(false);
    grid->addWidget(button, row, column);
    choices_.push_back({field, value, button});
    // The handler keeps the field pointer itself, not a copy of the text, so callers must pass
    // strings that outlive the dialog, such as literals.
    connect(button, &QRadioButton::clicked, this, [this, field, value] {
      *fieldOf(field) = value;
      SetMarks();
    });
  };
  addChoice(a, 1, 1, "bandwidth", 300, "Wideband (300Hz)");
  addChoice(a, 1, 2, "bandwidth", 45, "Narrowband (45Hz)");
  const char* times[] = {"1ms", "1.5ms", "2ms", "2.5ms"};
  // Values are tenths of a millisecond: k = 1 gives 15, shown as 1.5ms.
  for (int k = 0; k < 4; ++k) addChoice(d, 0, k + 1, "tenths", 10 + 5 * k, times[k]);
  const char* ranges[] = {"30dB", "40dB", "50dB", "60dB", "70dB"};
  for (int k = 0; k < 5; ++k) addChoice(d, 1, k + 1, "range", 30 + 10 * k, ranges[k]);
  addChoice(d, 2, 1, "colourmap", 0, "Greyscale");
  addChoice(d, 2, 2, "colourmap", 1, "Colour");

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  QPushButton* defaults = buttons->addButton(QStringLiteral("Default"), QDialogButtonBox::ResetRole);
  defaults->setObjectName(QStringLiteral("default"));
  connect(defaults, &QPushButton::clicked, this, [this] { OnDefault(); });
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // The marks now show the default fields, but the list stays on its first entry, 8000, until
  // setSettings selects another.
  SetMarks();
}

// Any name other than the first three selects the colour map, so a new field needs its own test
// here.
int* CSpectrogramConfigDlg::fieldOf(const char* field) {
  if (std::strcmp(field, "bandwidth") == 0) return &fields_.bandwidth;
  if (std::strcmp(field, "tenths") == 0) return &fields_.tenths;
  if (std::strcmp(field, "range") == 0) return &fields_.range;
  return &fields_.colourmap;
}

// Returns null for a value without a button, such as a bandwidth of 100.
QRadioButton* CSpectrogramConfigDlg::radio(const char* field, int value) const {
  for (const Choice& c : choices_)
    if (std::strcmp(c.field, field) == 0 && c.value == value) return c.button;
  return nullptr;
}

void CSpectrogramConfigDlg::setSettings(const SpectrogramSettings& s) {
  fields_ = s;
  const int entry = rateList_->findText(QString::number(s.rate));
  // A rate that is not in the list leaves the selection alone, and OK then takes the selected
  // entry.
  if (entry >= 0) rateList_->setCurrentIndex(entry);
  SetMarks();
}

void CSpectrogramConfigDlg::SetMarks() {
  // setChecked does not emit clicked, so this cannot re-enter the radio handlers. A value without
  // a button leaves its row unmarked.
  for (const Choice& c : choices_) c.button->setChecked(*fieldOf(c.field) == c.value);
}

void CSpectrogramConfigDlg::OnDefault() { setSettings(SpectrogramSettings{}); }

void CSpectrogramConfigDlg::accept() {
  fields_.rate = rateList_->currentText().toInt();
  QDialog::accept();
}

}  // namespace strivo
