#pragma once
// COptionDlg: the "Brisko Options" dialog. It edits OptionFields: the channel shown (radio
// buttons), the analysis ("Graph"), pre-emphasis, and the maximum frequency, frame rate and
// dynamic range as free texts with lists of common values. The texts are taken as typed; the
// document turns them into settings (optionrules.h).
//
// Lifecycle: the document calls setFields(), runs the dialog modally and, on OK, reads fields().

#include <QDialog>

#include "optionrules.h"

class QCheckBox;
class QComboBox;
class QRadioButton;

namespace brisko {

class COptionDlg : public QDialog {
 public:
  explicit COptionDlg(QWidget* parent = nullptr);

  // Puts the fields into the controls.
  void setFields(const OptionFields& f);
  // The fields as confirmed with OK (as set before, after Cancel).
  const OptionFields& fields() const { return fields_; }

  // The controls, by their role (tests drive them).
  QRadioButton* leftChannel = nullptr;
  QRadioButton* rightChannel = nullptr;
  QRadioButton* twoChannels = nullptr;
  QComboBox* graph = nullptr;
  QCheckBox* preEmphasis = nullptr;
  QComboBox* maxFrequency = nullptr;
  QComboBox* frameRate = nullptr;
  QComboBox* range = nullptr;

  // What the "Defaults" button does.
  void onDefaults();

 private:
  void toControls();
  void fromControls();
  void done(int result) override;

  OptionFields fields_;
};

}  // namespace brisko
