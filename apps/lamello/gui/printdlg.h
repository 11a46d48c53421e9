#pragma once
// CPrintDlg: the "Print" dialog that asks for the title of a printout (at most 64 characters)
// before the printer dialog. Cancel stops the printing.
//
// Lifecycle: the print command sets the last title, runs the dialog modally and, on OK, keeps
// title() for the page and the next print.

#include <QDialog>

class QLineEdit;

namespace lamello {

class CPrintDlg : public QDialog {
 public:
  static constexpr int kMaxTitle = 64;

  explicit CPrintDlg(QWidget* parent = nullptr);

  void setTitle(const QString& title);
  QString title() const;

  QLineEdit* titleEdit = nullptr;  // control 1000
};

}  // namespace lamello
