#pragma once
// CProgressDlg: the modeless "Vorrel - Processing" dialog that shows the analysis steps, a bar
// over a message, and lets the event loop run between steps (painting and menus keep working; the
// document blocks commands while it analyses).
//
// Lifecycle: the document makes one with the main frame as parent for one analysis, the analysis
// calls start(total) and step(text) for each stage, and the document destroys it at the end.
#include "progress.h"

#include <QDialog>

class QLabel;
class QProgressBar;

namespace vorrel {

class CProgressDlg : public QDialog, public Progress {
public:
    explicit CProgressDlg(QWidget* parent);

    void start(int total) override;
    void step(const std::string& text) override;
    // Lets waiting events run; false when the application is quitting.
    bool Pump();

    int position() const;
    QString message() const;

private:
    int m_step = 0;
    int m_total = 1;
    QLabel* m_message;
    QProgressBar* m_bar;
};

}  // namespace vorrel
