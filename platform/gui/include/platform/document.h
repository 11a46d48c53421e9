#pragma once
// platform::Document: the one document of a single-document program, and the template that names
// its strings and makes its frame and views.
//
// Lifecycle (user-interface thread):
//   - Application::processShellCommand() makes the document and the frame once; the document lives
//     until the program ends.
//   - File New (cmd::FileNew) reuses the same document: saveModified(), deleteContents(),
//     onNewDocument(), then onInitialUpdate() of every view.
//   - File Open (cmd::FileOpen, a recent file, a dropped file, the command line): saveModified(),
//     then onOpenDocument(path), the document's reader. On success the path becomes the
//     document's path and title, enters the recent-file list, and every view gets
//     onInitialUpdate(); on failure the document's reader has reported the error and the old path
//     and title stay.
//   - Save (cmd::FileSave) saves to the document's path, or asks for one (Save As) when it has none;
//     Save As (cmd::FileSaveAs) always asks (the template's filter and extension). Either then calls
//     onSaveDocument(path). The default onSaveDocument writes nothing: no file is created,
//     truncated or overwritten unless a document overrides it and writes one itself.
// These handlers are in the document's handler table; a program replaces one by adding its own
// handler for the same id.

#include "platform/commands.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

class MainFrame;
class View;

class Document : public CommandTarget {
public:
    Document();
    ~Document() override;

    // --- hooks
    // Default: deleteContents(), not modified, no path, title "Untitled". False ends New.
    virtual bool onNewDocument();
    // The reader. Default: deleteContents() and read nothing; false (after its own message) when
    // the file cannot be read or is not a plain file (a FIFO, a folder), without waiting on it.
    virtual bool onOpenDocument(const QString& path);
    // The writer. Default: writes nothing and returns true.
    virtual bool onSaveDocument(const QString& path);
    // Empties the document (before New and Open). Default: nothing.
    virtual void deleteContents() {}
    // Asks "Save changes to <title>?" (Yes/No/Cancel) when modified; Yes saves. False = cancel.
    virtual bool saveModified();

    // --- state
    const QString& title() const { return title_; }
    void setTitle(const QString& title);  // also updates the frame's caption
    const QString& pathName() const { return path_; }
    // Sets the path and the title (the file name); with addToRecent the path enters the list.
    void setPathName(const QString& path, bool addToRecent = true);
    bool isModified() const { return modified_; }
    void setModified(bool modified = true) { modified_ = modified; }

    // --- views
    // Calls onUpdate(sender, hint, hintObject) of every view except sender.
    void updateAllViews(View* sender, std::intptr_t hint = 0, void* hintObject = nullptr);
    // Calls onInitialUpdate() of every view (the framework does this after New and Open).
    void initialUpdateViews();
    const std::vector<View*>& views() const { return views_; }
    void addView(View* view);
    void removeView(View* view);
    MainFrame* frame() const;

    // --- the framework's Save and Save As; true when saved.
    bool doFileSave();
    bool doSave(const QString& path, bool replace = true);

private:
    QString title_;
    QString path_;
    bool modified_ = false;
    std::vector<View*> views_;
};

// The single-document template: its strings and the factories of the document, frame and view.
// The string has seven fields separated by "\n":
//   window title, document name, new-file name, filter name, filter extension(s) (".wav;.orv"),
//   file type id, file type name
// e.g. "cuevane\n\ncuevane\nAudio Files (*.wav,*.orv)\n.wav;.orv\ncuevane.Document\ncuevane.Document".
struct DocumentTemplate {
    QString strings;
    std::function<std::unique_ptr<Document>()> makeDocument;
    std::function<std::unique_ptr<MainFrame>()> makeFrame;
    // The view for frames that keep the default onCreateClient (one view filling the client area).
    // It is parented by the frame.
    std::function<View*()> makeView;

    // Field n of strings (empty when absent).
    QString field(int n) const;
    QString windowTitle() const { return field(0); }
    QString documentName() const { return field(1); }
    // The file-dialog filter in the suite's form: "<filter name>|*.wav;*.orv|All Files (*.*)|*.*||",
    // or "All Files (*.*)|*.*||" when the template names none.
    QString fileFilter() const;
    // The first extension without its dot ("wav"), empty when none.
    QString defaultExtension() const;
};

}  // namespace platform
