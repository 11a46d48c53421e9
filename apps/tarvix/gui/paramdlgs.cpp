#include "paramdlgs.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "platform/modaldialog.h"
#include "platform/fieldexchange.h"
#include "updown.h"

namespace tarvix {

CNumberDlg::CNumberDlg(const QString& caption, std::vector<NumberField> f, std::vector<int> exchangeOrder,
                       QWidget* parent)
    : QDialog(parent), fields(std::move(f)), order(std::move(exchangeOrder)), values(fields.size(), 0)
{
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    // Numerals only, as the edit boxes of the dialogs take them.
    const auto* numerals = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    for (size_t row = 0; row < fields.size(); ++row) {
        const NumberField& field = fields[row];
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("edit%1").arg(field.editId));
        edit->setAlignment(Qt::AlignRight);
        edit->setValidator(numerals);
        auto* spin = new UpDown(edit, this);
        spin->setObjectName(QStringLiteral("updown%1").arg(field.upDownId));
        grid->addWidget(new QLabel(QString::fromUtf8(field.label), this), static_cast<int>(row), 0);
        grid->addWidget(edit, static_cast<int>(row), 1);
        grid->addWidget(spin, static_cast<int>(row), 2);
        edits.push_back(edit);
        spins.push_back(spin);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QLineEdit* CNumberDlg::Edit(int editId) const
{
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].editId == editId) return edits[i];
    return nullptr;
}

UpDown* CNumberDlg::Spin(int upDownId) const
{
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].upDownId == upDownId) return spins[i];
    return nullptr;
}

void CNumberDlg::AcceptBelow(double limit)
{
    const int below = static_cast<int>(std::ceil(limit)) - 1;
    for (NumberField& field : fields) {
        field.acceptMax = std::min(field.acceptMax, below);
        field.spinMax = std::min(field.spinMax, below);
    }
}

void CNumberDlg::InitDialog()
{
    for (size_t i = 0; i < fields.size(); ++i) {
        edits[i]->setText(QString::number(values[i]));
        spins[i]->SetRange(fields[i].spinMin, fields[i].spinMax);
    }
    if (!edits.empty()) edits.front()->setFocus();
}

int CNumberDlg::DoModal()
{
    InitDialog();
    return platform::runModal(*this);
}

void CNumberDlg::done(int result)
{
    if (result == QDialog::Accepted) {
        std::vector<int> read = values;
        platform::FieldExchange exchange;
        for (int i : order) {
            const NumberField& field = fields[static_cast<size_t>(i)];
            QLineEdit* edit = edits[static_cast<size_t>(i)];
            if (field.isSigned) {
                exchange.integer(edit, read[static_cast<size_t>(i)]);
            } else {
                unsigned u = static_cast<unsigned>(read[static_cast<size_t>(i)]);
                exchange.unsignedInteger(edit, u);
                if (exchange.ok()) read[static_cast<size_t>(i)] = static_cast<int>(u);
            }
            if (!exchange.ok()) return;  // the message has been shown; the dialog stays open
            exchange.integerRange(edit, read[static_cast<size_t>(i)], field.acceptMin, field.acceptMax);
            if (!exchange.ok()) return;
        }
        values = read;
    }
    QDialog::done(result);
}

namespace {
NumberField Hertz(const char* label, int edit, int upDown, int acceptMax = 5000)
{
    return {label, edit, upDown, 1, acceptMax, 1, 5000, false};
}
}  // namespace

CSineDlg::CSineDlg(QWidget* parent)
    : CNumberDlg(QStringLiteral("Sinewave Input"), {Hertz("Sinewave Frequency (Hz):", 1000, 1001)}, {0}, parent)
{
}

CPulseTrainDlg::CPulseTrainDlg(QWidget* parent)
    : CNumberDlg(QStringLiteral("Pulse Train Input"), {Hertz("Repetition Frequency (Hz):", 1002, 1003)}, {0},
                 parent)
{
}

CHighPassDlg::CHighPassDlg(QWidget* parent)
    : CNumberDlg(QStringLiteral("High-pass System"), {Hertz("High-pass Frequency (Hz):", 1006, 1007)}, {0}, parent)
{
}

CLowPassDlg::CLowPassDlg(QWidget* parent)
    : CNumberDlg(QStringLiteral("Low-pass System"), {Hertz("Low-pass Frequency (Hz):", 1004, 1005)}, {0}, parent)
{
}

CVowelDlg::CVowelDlg(QWidget* parent)
    : CNumberDlg(QStringLiteral("Vowel System"),
                 {Hertz("Formant 1 Frequency (Hz):", 1014, 1015, 20000),
                  Hertz("Formant 2 Frequency (Hz):", 1016, 1017, 20000),
                  Hertz("Formant 3 Frequency (Hz):", 1004, 1005, 20000)},
                 {0, 1, 2}, parent)
{
}

CBandPassDlg::CBandPassDlg(QWidget* parent)
    : CNumberDlg(QStringLiteral("Band-pass System"),
                 {Hertz("Low edge Frequency (Hz):", 1010, 1011), Hertz("High edge Frequency (Hz):", 1012, 1013)},
                 {0, 1}, parent)
{
}

CResonatorDlg::CResonatorDlg(QWidget* parent)
    : CNumberDlg(QStringLiteral("Resonator System"),
                 {Hertz("Resonant Frequency (Hz):", 1008, 1009), Hertz("Resonant Bandwidth (Hz):", 1002, 1003)},
                 {1, 0}, parent)
{
}

CSawtoothDlg::CSawtoothDlg(QWidget* parent)
    : CNumberDlg(QStringLiteral("Sawtooth Input"), {Hertz("Repetition Frequency (Hz):", 1002, 1003, 10000)}, {0},
                 parent)
{
}

CAmplifierDlg::CAmplifierDlg(QWidget* parent)
    : CNumberDlg(QStringLiteral("Amplifier System"), {{"Gain (dB):", 1019, 1020, -100, 100, -100, 100, true}}, {0},
                 parent)
{
}

}  // namespace tarvix
