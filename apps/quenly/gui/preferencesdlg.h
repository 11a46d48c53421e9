#pragma once
// CPreferencesDlg, "Display Preferences": the displayed pitch range (From, to, in Hz) and the axis
// style (linear or logarithmic).
//
// Lifecycle: the document's Preferences command fills it from the application, runs it modally and
// reads the fields after OK. OK validates the two numbers with the framework's messages and keeps
// the dialog open on a bad one. User-interface thread only.

#include <QDialog>

class QLineEdit;
class QRadioButton;

namespace quenly {

class CPreferencesDlg : public QDialog {
 public:
  explicit CPreferencesDlg(QWidget* parent = nullptr);

  void setValues(int lofreq, int hifreq, int logscale);  // before the dialog runs
  int lofreq = 50;
  int hifreq = 375;
  int logscale = 0;

  QLineEdit* fromEdit() const { return from_; }  // control 1000
  QLineEdit* toEdit() const { return to_; }      // control 1001
  QRadioButton* linearButton() const { return linear_; }
  QRadioButton* logButton() const { return log_; }

  void accept() override;

 private:
  QLineEdit* from_;
  QLineEdit* to_;
  QRadioButton* linear_;
  QRadioButton* log_;
};

}  // namespace quenly
