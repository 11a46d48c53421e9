#pragma once
// Message boxes with the icons, buttons and texts the programs give, and a capture hook that
// answers them in tests instead of showing them.
//
// messageBox() is modal and runs on the user-interface thread. With no owner it is parented to
// the program's main frame, if any ("owner-less" boxes from library code work too, also before the
// frame exists). An empty caption gives the application's title.
//
// While a MessageBoxCapture exists (tests), every box is recorded and answered from its queue of
// answers (or with the first button: OK / Yes / Retry) without being shown.
//
// Unattended (a run on the offscreen platform, where nobody could answer; Application::run turns
// it on), a box that no capture answers is not shown: "<caption>: <text>" goes to standard error
// and the box returns its default button, as Enter would.

#include <QString>

#include <deque>
#include <string>
#include <vector>

class QWidget;

namespace platform {

// Button sets, icons and default-button choice, or-ed together.
namespace mb {
constexpr unsigned Ok = 0x0;
constexpr unsigned OkCancel = 0x1;
constexpr unsigned AbortRetryIgnore = 0x2;
constexpr unsigned YesNoCancel = 0x3;
constexpr unsigned YesNo = 0x4;
constexpr unsigned RetryCancel = 0x5;
constexpr unsigned ButtonMask = 0xF;

constexpr unsigned IconNone = 0x00;
constexpr unsigned IconStop = 0x10;         // also "error", "hand"
constexpr unsigned IconQuestion = 0x20;
constexpr unsigned IconExclamation = 0x30;  // also "warning"
constexpr unsigned IconWarning = 0x30;
constexpr unsigned IconInformation = 0x40;  // also "asterisk"
constexpr unsigned IconMask = 0xF0;

constexpr unsigned DefaultButton1 = 0x000;
constexpr unsigned DefaultButton2 = 0x100;
constexpr unsigned DefaultButton3 = 0x200;
}  // namespace mb

// The button that closed a box (also the answers a capture gives).
enum DialogResult : int {
    IdOk = 1,
    IdCancel = 2,
    IdAbort = 3,
    IdRetry = 4,
    IdIgnore = 5,
    IdYes = 6,
    IdNo = 7,
};

// Shows the box and returns the button pressed (Esc or closing gives Cancel, or No where there is
// no Cancel, or OK for a box with OK alone).
int messageBox(const QString& text, const QString& caption = {}, unsigned flags = mb::Ok,
               QWidget* owner = nullptr);

// Turns the unattended mode above on or off (off at start).
void setUnattendedMessageBoxes(bool on);

// An exclamation box with the application's title and OK: the failure reporter for library code
// that reports a std::string message (the recorder's, say).
void exclamationBox(const std::string& message);

// One box as recorded by a capture.
struct CapturedMessageBox {
    QString text;
    QString caption;  // as shown, i.e. after the application-title default
    unsigned flags = 0;
};

// Records and answers message boxes while it exists. Captures nest: the newest one answers.
class MessageBoxCapture {
public:
    MessageBoxCapture();
    ~MessageBoxCapture();
    MessageBoxCapture(const MessageBoxCapture&) = delete;
    MessageBoxCapture& operator=(const MessageBoxCapture&) = delete;

    // Queues the answer for the next box; without queued answers a box gets its first button.
    void answer(int result) { answers_.push_back(result); }

    const std::vector<CapturedMessageBox>& boxes() const { return boxes_; }
    // Text of the last box, empty when none was shown.
    QString lastText() const { return boxes_.empty() ? QString() : boxes_.back().text; }
    void clear() { boxes_.clear(); }

    // Used by messageBox().
    int take(const CapturedMessageBox& box);

private:
    std::vector<CapturedMessageBox> boxes_;
    std::deque<int> answers_;
    MessageBoxCapture* previous_ = nullptr;
};

}  // namespace platform
