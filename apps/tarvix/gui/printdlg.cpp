#include "printdlg.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include "platform/modaldialog.h"
#include "platform/fieldexchange.h"

namespace tarvix {

CPrintDlg::CPrintDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Print"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Enter title for Print"), this);
    auto* groupLayout = new QVBoxLayout(group);
    titleEdit = new QLineEdit(group);
    titleEdit->setObjectName(QStringLiteral("edit1018"));
    groupLayout->addWidget(titleEdit);
    layout->addWidget(group);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

int CPrintDlg::DoModal()
{
    titleEdit->setText(title_);
    titleEdit->setMaxLength(kMaxTitle);
    titleEdit->setFocus();
    return platform::runModal(*this);
}

void CPrintDlg::done(int result)
{
    if (result == QDialog::Accepted) {
        QString text;
        platform::FieldExchange exchange;
        exchange.text(titleEdit, text).maxChars(titleEdit, text, kMaxTitle);
        if (!exchange.ok()) return;  // the message has been shown; the dialog stays open
        title_ = text;
    }
    QDialog::done(result);
}

}  // namespace tarvix
