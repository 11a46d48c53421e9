#include "platform/messagebox.h"

#include "platform/application.h"
#include "platform/mainframe.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>

namespace platform {

namespace {

MessageBoxCapture* activeCapture = nullptr;
bool unattended = false;

struct ButtonChoice {
    QMessageBox::StandardButton qt;
    int result;
};

std::vector<ButtonChoice> buttonsFor(unsigned flags)
{
    switch (flags & mb::ButtonMask) {
    case mb::OkCancel:
        return {{QMessageBox::Ok, IdOk}, {QMessageBox::Cancel, IdCancel}};
    case mb::AbortRetryIgnore:
        return {{QMessageBox::Abort, IdAbort}, {QMessageBox::Retry, IdRetry}, {QMessageBox::Ignore, IdIgnore}};
    case mb::YesNoCancel:
        return {{QMessageBox::Yes, IdYes}, {QMessageBox::No, IdNo}, {QMessageBox::Cancel, IdCancel}};
    case mb::YesNo:
        return {{QMessageBox::Yes, IdYes}, {QMessageBox::No, IdNo}};
    case mb::RetryCancel:
        return {{QMessageBox::Retry, IdRetry}, {QMessageBox::Cancel, IdCancel}};
    default:
        return {{QMessageBox::Ok, IdOk}};
    }
}

QMessageBox::Icon iconFor(unsigned flags)
{
    switch (flags & mb::IconMask) {
    case mb::IconStop:
        return QMessageBox::Critical;
    case mb::IconQuestion:
        return QMessageBox::Question;
    case mb::IconExclamation:
        return QMessageBox::Warning;
    case mb::IconInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// The answer of Esc or the close button: Cancel, else No, else OK (a box with OK alone).
int escapeResult(const std::vector<ButtonChoice>& buttons)
{
    for (int wanted : {int(IdCancel), int(IdNo), int(IdOk)})
        for (const auto& b : buttons)
            if (b.result == wanted)
                return wanted;
    return buttons.front().result;
}

// The button Enter presses: the one DefaultButton1..3 names, the first when there is none such.
int defaultResult(const std::vector<ButtonChoice>& buttons, unsigned flags)
{
    const std::size_t index = (flags >> 8) & 0x3;
    return buttons[index < buttons.size() ? index : 0].result;
}

// A box nobody can answer: reported where a headless run's log goes, answered by default.
int reportUnattended(const QString& text, const QString& caption, unsigned flags)
{
    std::fprintf(stderr, "%s: %s\n", caption.toLocal8Bit().constData(), text.toLocal8Bit().constData());
    std::fflush(stderr);
    return defaultResult(buttonsFor(flags), flags);
}

QString defaultCaption()
{
    if (Application* app = Application::instance())
        return app->title();
    return QApplication::applicationName();
}

}  // namespace

MessageBoxCapture::MessageBoxCapture() : previous_(activeCapture)
{
    activeCapture = this;
}

MessageBoxCapture::~MessageBoxCapture()
{
    activeCapture = previous_;
}

int MessageBoxCapture::take(const CapturedMessageBox& box)
{
    boxes_.push_back(box);
    if (!answers_.empty()) {
        const int answer = answers_.front();
        answers_.pop_front();
        return answer;
    }
    return buttonsFor(box.flags).front().result;
}

int messageBox(const QString& text, const QString& caption, unsigned flags, QWidget* owner)
{
    const QString shownCaption = caption.isEmpty() ? defaultCaption() : caption;
    if (activeCapture)
        return activeCapture->take(CapturedMessageBox{text, shownCaption, flags});
    if (unattended)
        return reportUnattended(text, shownCaption, flags);

    if (!owner) {
        if (Application* app = Application::instance())
            owner = app->mainFrame();
    }
    QMessageBox box(iconFor(flags), shownCaption, text, QMessageBox::NoButton, owner);
    const auto buttons = buttonsFor(flags);
    std::vector<QAbstractButton*> made;
    for (const auto& b : buttons)
        made.push_back(box.addButton(b.qt));
    const std::size_t defaultIndex = (flags >> 8) & 0x3;
    if (defaultIndex < made.size())
        box.setDefaultButton(static_cast<QPushButton*>(made[defaultIndex]));
    const int escape = escapeResult(buttons);
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i].result == escape)
            box.setEscapeButton(made[i]);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    for (std::size_t i = 0; i < made.size(); ++i)
        if (made[i] == clicked)
            return buttons[i].result;
    return escape;
}

void setUnattendedMessageBoxes(bool on)
{
    unattended = on;
}

void exclamationBox(const std::string& message)
{
    messageBox(QString::fromStdString(message), {}, mb::IconExclamation);
}

}  // namespace platform
