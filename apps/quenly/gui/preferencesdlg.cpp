/*
 * Lets the user edit the pitch range and axis style, with the public fields as both input and
 * result. The caller fills them through setValues, runs the dialog and reads them after OK. The
 * typed numbers reach the fields only in accept, but a radio button changes logscale at once, so
 * after Cancel the fields must not be used.
 */
#include "preferencesdlg.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "pitchrange.h"
#include "platform/fieldexchange.h"

namespace quenly {

CPreferencesDlg::CPreferencesDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Display Preferences"));
  auto* layout = new QVBoxLayout(this);

  auto* range = new QGroupBox(QStringLiteral("Pitch Range Displayed"), this);
  auto* rangeRow = new QHBoxLayout(range);
  from_ = new QLineEdit(range);
  to_ = new QLineEdit(range);
  from_->setObjectName(QStringLiteral("1000"));
  to_->setObjectName(QStringLiteral("1001"));
  rangeRow->addWidget(new QLabel(QStringLiteral("From"), range));
  rangeRow->addWidget(from_);
  rangeRow->addWidget(new QLabel(QStringLiteral("to"), range));
  rangeRow->addWidget(to_);
  rangeRow->addWidget(new QLabel(QStringLiteral("Hz"), range));
  layout->addWidget(range);

  auto* axis = new QGroupBox(QStringLiteral("Axis Style"), this);
  auto* axisColumn = new QVBoxLayout(axis);
  linear_ = new QRadioButton(QStringLiteral("Linear (Hertz)"), axis);
  log_ = new QRadioButton(QStringLiteral("Logarithmic (semitones)"), axis);
  axisColumn->addWidget(linear_);
  axisColumn->addWidget(log_);
  layout->addWidget(axis);
  // The clicked signal comes from the user's clicks and not from setChecked, which is why
  // setValues has to store logscale itself.
  connect(linear_, &QRadioButton::clicked, this, [this] { logscale = 0; });
  connect(log_, &QRadioButton::clicked, this, [this] { logscale = 1; });

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &CPreferencesDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CPreferencesDlg::reject);
  layout->addWidget(buttons);
}

void CPreferencesDlg::setValues(int lo, int hi, int log) {
  lofreq = lo;
  hifreq = hi;
  logscale = log;
  from_->setText(QString::number(lo));
  to_->setText(QString::number(hi));
  (log ? log_ : linear_)->setChecked(true);
}

void CPreferencesDlg::accept() {
  // The numbers are read into locals so that one bad entry leaves both fields as they were.
  int hi = hifreq, lo = lofreq;
  platform::FieldExchange dx;
  dx.integer(to_, hi).range(to_, hi, kHiFreqMin, kHiFreqMax);
  dx.integer(from_, lo).range(from_, lo, kLoFreqMin, kLoFreqMax);
  // Returning without calling QDialog::accept is what keeps the dialog open for another try.
  if (!dx.ok()) return;
  hifreq = hi;
  lofreq = lo;
  QDialog::accept();
}

}  // namespace quenly
