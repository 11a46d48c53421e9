#pragma once
// An up-down control attached to the numeric edit box before it: its arrows (and the arrow keys
// in the edit box) step the number in the box by one within the control's range and write it
// back as a plain integer (no thousands separators; the sign when negative).
//
// Lifecycle: a dialog makes one per numeric field after the edit box, sets its range in its
// initialisation, and both live as children of the dialog.

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace tarvix {

class UpDown : public QWidget {
public:
    UpDown(QLineEdit* buddy, QWidget* parent);

    void SetRange(int lower, int upper);
    int Lower() const { return lower; }
    int Upper() const { return upper; }
    // One step up (+1) or down (-1), as an arrow click does.
    void Step(int direction);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* buddy;
    QToolButton* up;
    QToolButton* down;
    int lower = 0;
    int upper = 100;
    int position = 0;  // the last value written or read
};

}  // namespace tarvix
