#pragma once
// The desktop's services: opening a local file or a web address with the desktop's handler,
// starting an external program, and the clipboard.
//
// User-interface thread only (the clipboard and the desktop handler are Qt GUI services).

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>

class QUrl;

namespace platform {

// Opens a local file path or an address ("https://...", "mailto:...") with the desktop's handler.
// False when it cannot: a local file that does not exist, or no handler could be started. The
// caller shows its own message ("Unable to open '%s'").
bool openWithDesktop(const QString& pathOrUrl);

// Test seam: replaces what openWithDesktop hands the checked URL to; returns the previous opener
// (null means QDesktopServices). The opener's result is the call's result.
using DesktopOpener = std::function<bool(const QUrl&)>;
DesktopOpener setDesktopOpener(DesktopOpener opener);

// Starts a program detached, with arguments; false when it cannot be started.
bool startProgram(const QString& program, const QStringList& arguments = {});

// The clipboard. Each set call replaces the whole clipboard content.
void setClipboardText(const QString& text);
// The same text under the custom "CSV" format ("text/csv") and as plain text.
void setClipboardCsv(const QString& text);
void setClipboardImage(const QImage& image);

QString clipboardText();
QString clipboardCsv();  // empty when the clipboard holds no "CSV" data
QImage clipboardImage();

}  // namespace platform
