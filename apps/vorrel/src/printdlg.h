#pragma once
// CPrintDlg: the "Print" dialog that asks for the title printed in the page header.
//
// Lifecycle: the view's Print command fills title with the document's last print title, runs the
// dialog with runDialog() and, on OK, keeps the title and goes on to the printer dialog.
#include <QDialog>

#include <functional>

class QLineEdit;

namespace vorrel {

class CPrintDlg : public QDialog {
public:
    static constexpr int kMaxTitle = 256;
    explicit CPrintDlg(QWidget* parent = nullptr);

    QString title() const;
    void setTitle(const QString& title);
    QLineEdit* edit() const { return m_edit; }

private:
    QLineEdit* m_edit;
};

// Runs a modal dialog: exec(), or the test's stand-in while one is installed. Returns
// QDialog::Accepted or QDialog::Rejected.
int runDialog(QDialog& dialog);
using DialogStandIn = std::function<int(QDialog&)>;
void setDialogStandIn(DialogStandIn standIn);

}  // namespace vorrel
