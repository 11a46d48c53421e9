#pragma once
// CPrintDlg: the "Print" dialog that asks for the title printed in the page header.
//
// Lifecycle: the view's Print command fills title with the document's last print title, runs the
// dialog with platform::runModal() and, on OK, keeps the title and goes on to the printer dialog.
#include <QDialog>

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

}  // namespace vorrel
