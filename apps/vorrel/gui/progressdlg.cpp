#include "progressdlg.h"

#include "platform/application.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

namespace vorrel {

CProgressDlg::CProgressDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Vorrel - Processing"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_message = new QLabel(QStringLiteral("Message"), this);
    layout->addWidget(m_bar);
    layout->addWidget(m_message);
}

void CProgressDlg::start(int total) {
    m_total = std::max(total, 1);
    m_step = 0;
    show();
    Pump();
}

void CProgressDlg::step(const std::string& text) {
    ++m_step;
    // More steps than announced keep the bar full.
    m_bar->setValue(std::min(m_step * 100 / m_total, 100));
    m_message->setText(QString::fromStdString(text));
    Pump();
}

bool CProgressDlg::Pump() {
    QCoreApplication::processEvents();
    if (auto* app = platform::Application::instance()) app->runIdleUpdates();
    return !QCoreApplication::closingDown();
}

int CProgressDlg::position() const { return m_bar->value(); }
QString CProgressDlg::message() const { return m_message->text(); }

}  // namespace vorrel
