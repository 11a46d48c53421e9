#pragma once
// CSpectrogramConfigDlg: the "Strivo Configuration" dialog: sampling rate, analysis bandwidth,
// time per pixel, dynamic range and colour map, with a Default button.
//
// Lifecycle: the spectrogram window fills the five fields, runs it modally (platform::runModal) and on OK
// copies the fields back. User-interface thread only.

#include <QDialog>

#include "settings.h"

class QComboBox;
class QRadioButton;

namespace strivo {

class CSpectrogramConfigDlg : public QDialog {
 public:
  explicit CSpectrogramConfigDlg(QWidget* parent = nullptr);

  // The fields; set them before the dialog runs (the list and the marks follow at once).
  void setSettings(const SpectrogramSettings& s);
  const SpectrogramSettings& settings() const { return fields_; }

  // Default: 16000 Hz, wideband, 2 ms, 50 dB, greyscale.
  void OnDefault();
  void accept() override;

  QComboBox* rateList() const { return rateList_; }
  // The radio button of a field value ("bandwidth" 300, "tenths" 15, "range" 40, "colourmap" 1).
  QRadioButton* radio(const char* field, int value) const;

 private:
  struct Choice {
    const char* field;
    int value;
    QRadioButton* button;
  };
  void SetMarks();
  int* fieldOf(const char* field);

  SpectrogramSettings fields_;
  QComboBox* rateList_ = nullptr;
  std::vector<Choice> choices_;
};

}  // namespace strivo
