/*
 * Builds two groups of radio buttons and translates between settings and button positions. A
 * caller turns its settings into indices with RateIndex and SlowdownIndex, passes them to
 * setIndices, and after the dialog looks the chosen indices up in kRates and kSlowdowns.
 */
#include "configdlg.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace lamello {

CConfigDlg::CConfigDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Configuration"));
  auto* layout = new QVBoxLayout(this);
  auto* rateBox = new QGroupBox(QStringLiteral("Display refresh rate"), this);
  auto* rateLayout = new QVBoxLayout(rateBox);
  rates_ = new QButtonGroup(this);
  // Must stay in the order of kRates, since a button's position is the only link between its text
  // and its value.
  const char* const rateTexts[4] = {"25fps", "20fps", "15fps", "10fps"};
  for (int i = 0; i < 4; ++i) {
    rateButton[i] = new QRadioButton(QString::fromLatin1(rateTexts[i]), rateBox);
    // The id is the array index, which lets checkedId() serve directly as an index into kRates;
    // the second group does the same for kSlowdowns.
    rates_->addButton(rateButton[i], i);
    rateLayout->addWidget(rateButton[i]);
  }
  auto* slowBox = new QGroupBox(QStringLiteral("Simulation rate"), this);
  auto* slowLayout = new QVBoxLayout(slowBox);
  slowdowns_ = new QButtonGroup(this);
  const char* const slowTexts[3] = {"200x", "300x", "500x"};
  for (int i = 0; i < 3; ++i) {
    slowdownButton[i] = new QRadioButton(QString::fromLatin1(slowTexts[i]), slowBox);
    slowdowns_->addButton(slowdownButton[i], i);
    slowLayout->addWidget(slowdownButton[i]);
  }
  layout->addWidget(rateBox);
  layout->addWidget(slowBox);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

// 15 gives 2; a rate that is not offered, such as 12, gives 0 and so selects 25.
int CConfigDlg::RateIndex(int framesPerSecond) {
  for (int i = 0; i < 4; ++i) {
    if (kRates[i] == framesPerSecond) return i;
  }
  return 0;
}

int CConfigDlg::SlowdownIndex(int slowdown) {
  for (int i = 0; i < 3; ++i) {
    if (kSlowdowns[i] == slowdown) return i;
  }
  return 0;
}

void CConfigDlg::setIndices(int rateIndex, int slowdownIndex) {
  // Clamped so that an index out of range picks the nearest end instead of reading past the array.
  // Checking one button unchecks the others of its group.
  rateButton[std::clamp(rateIndex, 0, 3)]->setChecked(true);
  slowdownButton[std::clamp(slowdownIndex, 0, 2)]->setChecked(true);
}

// checkedId() is -1 while no button is checked; this becomes 0, so the result can always be used
// as an index.
int CConfigDlg::rateIndex() const { return std::max(0, rates_->checkedId()); }
int CConfigDlg::slowdownIndex() const { return std::max(0, slowdowns_->checkedId()); }

}  // namespace lamello
