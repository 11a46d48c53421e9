/*
 * Builds a dialog of four input and three output coefficient boxes and moves their numbers between
 * the boxes and the public arrays. DoModal writes the arrays into the boxes and runs the dialog;
 * OK arrives in done(), which parses the boxes and stores the numbers. The arrays change only when
 * all seven boxes hold numbers, so a caller sees either the old set or a complete new one.
 */
#include "userdesigndlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "platform/modaldialog.h"
#include "platform/fieldexchange.h"

namespace tarvix {

namespace {

// A coefficient takes two grid columns, the label in 2 * column and the box beside it: column 3
// fills grid columns 6 and 7. The id goes into the object name, such as "edit1021".
QLineEdit* AddCoefficient(QGroupBox* group, QGridLayout* grid, int column, const char* label, int editId)
{
    auto* edit = new QLineEdit(group);
    edit->setObjectName(QStringLiteral("edit%1").arg(editId));
    edit->setAlignment(Qt::AlignRight);
    grid->addWidget(new QLabel(QString::fromUtf8(label), group), 0, 2 * column);
    grid->addWidget(edit, 0, 2 * column + 1);
    return edit;
}

}  // namespace

CUserDesignDlg::CUserDesignDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("User Designed System"));
    auto* layout = new QVBoxLayout(this);
    auto* inputs = new QGroupBox(QStringLiteral("Input Waveform Coefficients"), this);
    auto* inputGrid = new QGridLayout(inputs);
    const char* xLabels[4] = {"x[n] : ", "x[n-1] : ", "x[n-2] : ", "x[n-3] : "};
    for (int k = 0; k < 4; ++k) xEdits[k] = AddCoefficient(inputs, inputGrid, k, xLabels[k], 1021 + k);
    auto* outputs = new QGroupBox(QStringLiteral("Output Waveform Coefficients"), this);
    auto* outputGrid = new QGridLayout(outputs);
    const char* yLabels[3] = {"y[n-1] : ", "y[n-2] : ", "y[n-3] : "};
    for (int k = 0; k < 3; ++k) yEdits[k] = AddCoefficient(outputs, outputGrid, k, yLabels[k], 1026 + k);
    layout->addWidget(inputs);
    layout->addWidget(outputs);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// The two id ranges are not adjacent: 1025 belongs to neither and gives null, as does an id
// outside them.
QLineEdit* CUserDesignDlg::Edit(int editId) const
{
    if (editId >= 1021 && editId <= 1024) return xEdits[editId - 1021];
    if (editId >= 1026 && editId <= 1028) return yEdits[editId - 1026];
    return nullptr;
}

int CUserDesignDlg::DoModal()
{
    // Shown as the "%g" of the number, the form the framework writes doubles in.
    for (int k = 0; k < 4; ++k) xEdits[k]->setText(QString::asprintf("%g", xCoef[k]));
    for (int k = 0; k < 3; ++k) yEdits[k]->setText(QString::asprintf("%g", yCoef[k]));
    xEdits[0]->setFocus();
    return platform::runModal(*this);
}

void CUserDesignDlg::done(int result)
{
    if (result == QDialog::Accepted) {
        double x[4], y[3];
        // Parsing works on copies, so a bad box late in the order cannot leave earlier
        // coefficients half stored.
        std::copy(std::begin(xCoef), std::end(xCoef), x);
        std::copy(std::begin(yCoef), std::end(yCoef), y);
        platform::FieldExchange exchange;
        // Both loops stop at the first box that fails, so the user gets one message at a time.
        for (int k = 0; k < 4 && exchange.ok(); ++k) exchange.number(xEdits[k], x[k]);
        for (int k = 0; k < 3 && exchange.ok(); ++k) exchange.number(yEdits[k], y[k]);
        if (!exchange.ok()) return;  // the message has been shown; the dialog stays open
        std::copy(x, x + 4, xCoef);
        std::copy(y, y + 3, yCoef);
    }
    // Cancel comes straight here without reading the boxes, so bad text cannot keep the dialog
    // open.
    QDialog::done(result);
}

}  // namespace tarvix
