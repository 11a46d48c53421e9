#pragma once
// CPrintDlg: the "Print" dialog that asks for the title of a printout before the printer dialog.
// OK accepts a title of at most 255 characters (longer ones get the framework's message and the
// dialog stays open); Cancel stops the printing.
//
// Lifecycle: the print commands call setTitle() with the last title, run the dialog modally and,
// on OK, keep title() for the printout and the next print.

#include <QDialog>

class QLineEdit;

namespace brisko {

class CPrintDlg : public QDialog {
 public:
  static constexpr int kMaxTitle = 255;

  explicit CPrintDlg(QWidget* parent = nullptr);

  void setTitle(const QString& title);
  const QString& title() const { return title_; }

  QLineEdit* titleEdit = nullptr;

 private:
  void done(int result) override;

  QString title_;
};

}  // namespace brisko
