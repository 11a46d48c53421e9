#pragma once
// Dialog 135, "User Designed System": the seven coefficients of the user's difference equation,
// typed as numbers (any real value).
//
// Lifecycle: as the parameter dialogs (paramdlgs.h): set the coefficients, DoModal(), read them
// after OK.

#include <QDialog>

class QLineEdit;

namespace tarvix {

class CUserDesignDlg : public QDialog {
public:
    explicit CUserDesignDlg(QWidget* parent = nullptr);

    int DoModal();
    // x[n] .. x[n-3] (k = 0 .. 3) and y[n-1] .. y[n-3] (k = 0 .. 2).
    double xCoef[4] = {1.0, 0.0, 0.0, 0.0};
    double yCoef[3] = {0.0, 0.0, 0.0};

    // The edit boxes by resource id: 1021 .. 1024 for x, 1026 .. 1028 for y.
    QLineEdit* Edit(int editId) const;

protected:
    void done(int result) override;

private:
    QLineEdit* xEdits[4];
    QLineEdit* yEdits[3];
};

}  // namespace tarvix
