#include "printdlg.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vorrel {
CPrintDlg::CPrintDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Print"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Enter title for print"), this);
    auto* inner = new QVBoxLayout(group);
    m_edit = new QLineEdit(group);
    m_edit->setMaxLength(kMaxTitle);
    inner->addWidget(m_edit);
    layout->addWidget(group);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    m_edit->setFocus();
}

QString CPrintDlg::title() const { return m_edit->text(); }
void CPrintDlg::setTitle(const QString& title) { m_edit->setText(title); }

}  // namespace vorrel
