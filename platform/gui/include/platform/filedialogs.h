#pragma once
// Open and save file dialogs that take the suite's filter strings, and a capture hook that answers
// them in tests.
//
// Filter strings are pairs separated by '|' and ended by "||": "Text (*.txt)|*.txt|All Files
// (*.*)|*.*||"; a pattern may list several globs with ';' ("*.wav;*.orv"). The default extension
// (without the dot, e.g. "txt") is appended to a typed name that has none. The save dialog asks
// "<name> already exists.\nDo you want to replace it?" (Yes/No, exclamation, through messageBox)
// before an existing file is chosen. Neither dialog changes the working directory.
//
// Modal, user-interface thread only. While a FileDialogCapture exists, no dialog is shown: each
// request is recorded and answered from its queue (an empty answer means Cancel); the overwrite
// prompt of a save still goes through messageBox.

#include <QString>
#include <QStringList>

#include <deque>
#include <optional>
#include <vector>

class QWidget;

namespace platform {

struct FileDialogRequest {
    bool save = false;
    QString title;         // empty: "Open" / "Save As"
    QString filter;        // the suite's filter string
    QString defaultExt;    // without the dot
    QString initialName;   // file name or path shown at the start
    bool overwritePrompt = true;  // save only
};

// The filter string as Qt writes it: "Text (*.txt);;All Files (*.*)".
QString toQtFilter(const QString& suiteFilter);

// The chosen path, or nothing when the user cancelled (or refused to replace a file).
std::optional<QString> getOpenFileName(const FileDialogRequest& request, QWidget* owner = nullptr);
std::optional<QString> getSaveFileName(const FileDialogRequest& request, QWidget* owner = nullptr);

// Adds ".defaultExt" to a path whose file name has no extension.
QString withDefaultExtension(const QString& path, const QString& defaultExt);

class FileDialogCapture {
public:
    FileDialogCapture();
    ~FileDialogCapture();
    FileDialogCapture(const FileDialogCapture&) = delete;
    FileDialogCapture& operator=(const FileDialogCapture&) = delete;

    // Queues the path the next dialog returns; an empty path cancels it. Without answers, cancel.
    void answer(const QString& path) { answers_.push_back(path); }
    const std::vector<FileDialogRequest>& requests() const { return requests_; }

    // Used by the dialogs.
    QString take(const FileDialogRequest& request);

private:
    std::vector<FileDialogRequest> requests_;
    std::deque<QString> answers_;
    FileDialogCapture* previous_ = nullptr;
};

}  // namespace platform
