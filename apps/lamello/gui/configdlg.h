#pragma once
// CConfigDlg: the "Configuration" dialog: display refresh rate (25, 20, 15 or 10 frames per
// second) and simulation rate (slowed down 200, 300 or 500 times), as two radio groups.
//
// Lifecycle: the Configuration command sets both indices from the view's settings, runs the
// dialog modally and, on OK, reads the indices back.

#include <QDialog>

class QButtonGroup;
class QRadioButton;

namespace lamello {

class CConfigDlg : public QDialog {
 public:
  static constexpr int kRates[4] = {25, 20, 15, 10};
  static constexpr int kSlowdowns[3] = {200, 300, 500};

  explicit CConfigDlg(QWidget* parent = nullptr);

  // The index of a setting among the choices (0 for anything else).
  static int RateIndex(int framesPerSecond);
  static int SlowdownIndex(int slowdown);

  void setIndices(int rateIndex, int slowdownIndex);
  int rateIndex() const;
  int slowdownIndex() const;

  QRadioButton* rateButton[4] = {};      // controls 1001 .. 1004
  QRadioButton* slowdownButton[3] = {};  // controls 1005 .. 1007

 private:
  QButtonGroup* rates_ = nullptr;
  QButtonGroup* slowdowns_ = nullptr;
};

}  // namespace lamello
