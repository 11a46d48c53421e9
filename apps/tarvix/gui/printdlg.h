#pragma once
// Dialog 134, "Print": asks for the title printed at the top left of the page. OK accepts a
// title of at most 256 characters (the edit box takes no more); Cancel keeps the old title, and
// the caller prints either way.
//
// Lifecycle: the print command sets the last title, runs DoModal(), and on OK keeps Title().

#include <QDialog>

class QLineEdit;

namespace tarvix {

class CPrintDlg : public QDialog {
public:
    static constexpr int kMaxTitle = 256;

    explicit CPrintDlg(QWidget* parent = nullptr);

    int DoModal();
    void SetTitle(const QString& title) { title_ = title; }
    const QString& Title() const { return title_; }

    QLineEdit* titleEdit = nullptr;  // edit box 1018

protected:
    void done(int result) override;

private:
    QString title_;
};

}  // namespace tarvix
