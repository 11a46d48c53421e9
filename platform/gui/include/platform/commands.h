#pragma once
// Commands by number, their states, and the targets that handle them.
//
// A command is an integer id (menu item, toolbar button, accelerator, status pane). When the user
// picks one, MainFrame routes it on the user-interface thread to the active view, then the
// document, then the frame, then the application; the first CommandTarget whose onCommand()
// returns true ends the walk. Command states (enabled, checked, text) are asked for along the same
// route with onUpdateCommand() when the event loop goes idle (see Application), when a menu opens,
// and at least every 100 ms; a command that no target handles or updates is shown disabled.
//
// All of this runs on the user-interface thread only.

#include <QIcon>
#include <QString>

#include <functional>
#include <map>
#include <utility>

namespace platform {

using CommandId = int;

// The framework's standard command ids, as the programs' menus and accelerators name them.
namespace cmd {
constexpr CommandId FileNew = 57600;
constexpr CommandId FileOpen = 57601;
constexpr CommandId FileClose = 57602;
constexpr CommandId FileSave = 57603;
constexpr CommandId FileSaveAs = 57604;
constexpr CommandId FilePageSetup = 57605;
constexpr CommandId FilePrintSetup = 57606;
constexpr CommandId FilePrint = 57607;
constexpr CommandId FilePrintDirect = 57608;
constexpr CommandId FilePrintPreview = 57609;
constexpr CommandId FileMruFirst = 57616;  // "Recent File": 57616 .. 57619 for the four entries
constexpr CommandId FileMruLast = 57619;
constexpr CommandId EditClear = 57632;
constexpr CommandId EditCopy = 57634;
constexpr CommandId EditCut = 57635;
constexpr CommandId EditPaste = 57637;
constexpr CommandId EditUndo = 57643;
constexpr CommandId AppAbout = 57664;
constexpr CommandId AppExit = 57665;
constexpr CommandId HelpIndex = 57666;
constexpr CommandId NextPane = 57680;
constexpr CommandId PrevPane = 57681;
constexpr CommandId ViewToolbar = 59392;
constexpr CommandId ViewStatusBar = 59393;
constexpr CommandId IdleMessage = 57345;   // the status bar's idle text ("Ready")
}  // namespace cmd

// The state of one command as the update handlers set it. A fresh CommandUpdate is handed along
// the route; the first target that sets anything (enable, check or text) ends the walk.
class CommandUpdate {
public:
    explicit CommandUpdate(CommandId id) : id_(id) {}

    CommandId id() const { return id_; }

    void enable(bool on = true) { enabled_ = on; handled_ = true; }
    void setCheck(bool on = true) { checked_ = on; checkSet_ = true; handled_ = true; }
    void setText(const QString& text) { text_ = text; textSet_ = true; handled_ = true; }

    bool handled() const { return handled_; }
    bool enabled() const { return enabled_; }
    bool checked() const { return checked_; }
    bool checkSet() const { return checkSet_; }
    const QString& text() const { return text_; }
    bool textSet() const { return textSet_; }

private:
    CommandId id_;
    bool enabled_ = true;
    bool checked_ = false;
    bool checkSet_ = false;
    QString text_;
    bool textSet_ = false;
    bool handled_ = false;
};

// Something that can handle commands: the application, the document, the frame and each view.
// Handlers are either entries in the target's handler table (addCommand/addUpdate, usually made
// in the constructor) or an override of onCommand/onUpdateCommand; an override should call the
// base version for ids it does not know. A later addCommand for the same id replaces the earlier
// one, which is how a program replaces a framework default (for example Save).
class CommandTarget {
public:
    virtual ~CommandTarget() = default;

    // Runs the handler for `id`; true when this target handled it.
    virtual bool onCommand(CommandId id);

    // Sets the state of `update.id()`; true when this target set it.
    virtual bool onUpdateCommand(CommandUpdate& update);

    // True when onCommand would handle `id` (used to enable commands that have a handler but no
    // update handler). Override together with onCommand if onCommand is overridden.
    virtual bool hasCommand(CommandId id) const;

protected:
    void addCommand(CommandId id, std::function<void()> handler);
    void addUpdate(CommandId id, std::function<void(CommandUpdate&)> handler);
    void removeCommand(CommandId id);

private:
    std::map<CommandId, std::function<void()>> commands_;
    std::map<CommandId, std::function<void(CommandUpdate&)>> updates_;
};

// One entry of a frame's menu table, in display order. `popup` names the pop-up menu the item
// belongs to ("&File"); an empty popup makes the item a command on the menu bar itself ("&Start!").
// id 0 is a separator. `text` holds the mnemonic and the accelerator shown after a tab
// ("&Print...\tCtrl+P"); the accelerator itself comes from the accelerator table.
// The item with id cmd::FileMruFirst stands for the recent-file list ("Recent File").
// A non-empty `subMenu` puts the item (or separator) into the sub-menu of that title inside
// `popup`; the sub-menu stands where its first item comes in the table.
struct MenuItem {
    MenuItem(QString popup = {}, CommandId id = 0, QString text = {}, QString subMenu = {})
        : popup(std::move(popup)), id(id), text(std::move(text)), subMenu(std::move(subMenu)) {}
    QString popup;
    CommandId id = 0;
    QString text;
    QString subMenu;
};

// The string-table entry of a command: "prompt\ntooltip" (status-bar prompt while the item is
// highlighted, and the toolbar tooltip). A string without "\n" is a prompt only.
struct CommandPrompt {
    CommandPrompt(CommandId id = 0, QString text = {}) : id(id), text(std::move(text)) {}
    CommandId id = 0;
    QString text;
};

// One accelerator: a key sequence as Qt writes it ("Ctrl+N", "Alt+Backspace", "Shift+Delete",
// "F6", or a bare key such as "S" or "Esc") and the command it sends. Accelerators are active
// whenever the frame or one of its children has the keyboard focus (not inside modal dialogs); a
// key that matches is always swallowed, also when its command is disabled or has no handler.
struct Accelerator {
    Accelerator(QString keys = {}, CommandId id = 0) : keys(std::move(keys)), id(id) {}
    QString keys;
    CommandId id = 0;
};

// One toolbar button; id 0 is a separator. A button shows `image` when set (an icon the program
// draws), else `icon` (a resource path or file name of a picture) when given and readable, else
// `text` (lettered buttons such as "Dx1"). A picture that cannot be read is reported on standard
// error and the button shows its text.
struct ToolButton {
    ToolButton(CommandId id = 0, QString text = {}, QString icon = {})
        : id(id), text(std::move(text)), icon(std::move(icon)) {}
    CommandId id = 0;
    QString text;
    QString icon;
    QIcon image;
};

// A fixed status-bar pane after the message pane: its id (for its update handler) and the sample
// text whose width sizes it ("00000.0Hz"). A disabled pane shows no text.
struct StatusPane {
    StatusPane(CommandId id = 0, QString sizingText = {}, bool noBorders = false)
        : id(id), sizingText(std::move(sizingText)), noBorders(noBorders) {}
    CommandId id = 0;
    QString sizingText;
    bool noBorders = false;
};

}  // namespace platform
