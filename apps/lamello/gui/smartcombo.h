#pragma once
// CSmartComboBox: a sorted drop-down list that holds each text once and at most ten entries.
// CToolBarWithCombo: puts one such combo on a frame's toolbar in place of a button.
//
// Lifecycle: the main frame makes the combo while it builds its toolbar and fills it; the
// toolbar owns the widget from then on. User-interface thread.

#include <QComboBox>
#include <QString>

namespace platform {
class MainFrame;
}

namespace lamello {

class CSmartComboBox : public QComboBox {
 public:
  static constexpr int kMaxEntries = 10;

  explicit CSmartComboBox(QWidget* parent = nullptr);

  // Empty text is refused (-1). An entry equal to the text (ignoring case) goes first; a full list
  // loses its last entry; the text is inserted in sorted place. Returns its index.
  int AddString(const QString& text);

  // The sorting rule: case-insensitive, character by character ("[a] Vowel" before "Pulse").
  static bool SortsBefore(const QString& a, const QString& b);
};

class CToolBarWithCombo {
 public:
  // Makes the combo in place of toolbar button `id`, `width` pixels wide, its list up to
  // `dropHeight` pixels tall. False when the toolbar has no such button.
  bool CreateCombo(platform::MainFrame& frame, int id, int width, int dropHeight);

  int AddString(const QString& text) { return combo_ ? combo_->AddString(text) : -1; }
  void SetCurSel(int index) {
    if (combo_) combo_->setCurrentIndex(index);
  }
  // The selected entry's text; returns 1.
  int GetText(QString& text) const {
    text = combo_ ? combo_->currentText() : QString();
    return 1;
  }
  CSmartComboBox* combo() const { return combo_; }

 private:
  CSmartComboBox* combo_ = nullptr;
};

}  // namespace lamello
