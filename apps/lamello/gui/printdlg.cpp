/*
 * Builds a one-field form whose OK and Cancel only end the dialog with accept or reject, so the
 * caller seeds the text before running it and reads it back afterwards.
 */
#include "printdlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace lamello {

CPrintDlg::CPrintDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Print"));
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("Title"), this));
  titleEdit = new QLineEdit(this);
  // The limit also cuts text set from code: a 70-character title passed to setTitle keeps its
  // first 64.
  titleEdit->setMaxLength(kMaxTitle);
  row->addWidget(titleEdit);
  layout->addLayout(row);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  titleEdit->setFocus();
}

void CPrintDlg::setTitle(const QString& title) { titleEdit->setText(title); }

QString CPrintDlg::title() const { return titleEdit->text(); }

}  // namespace lamello
