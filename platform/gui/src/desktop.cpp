#include "platform/desktop.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QUrl>

namespace platform {

namespace {

DesktopOpener& currentOpener()
{
    static DesktopOpener opener;
    return opener;
}

const QString csvMime = QStringLiteral("text/csv");

}  // namespace

bool openWithDesktop(const QString& pathOrUrl)
{
    if (pathOrUrl.isEmpty())
        return false;
    QUrl url(pathOrUrl, QUrl::StrictMode);
    const bool isAddress = url.isValid() && url.scheme().size() > 1 && !url.isLocalFile();
    if (!isAddress) {
        // A local path (or file: URL): the file must be there, as the shell would insist.
        const QString path = url.isLocalFile() ? url.toLocalFile() : pathOrUrl;
        if (!QFileInfo::exists(path))
            return false;
        url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    }
    if (const DesktopOpener& opener = currentOpener())
        return opener(url);
    return QDesktopServices::openUrl(url);
}

DesktopOpener setDesktopOpener(DesktopOpener opener)
{
    DesktopOpener previous = std::move(currentOpener());
    currentOpener() = std::move(opener);
    return previous;
}

bool startProgram(const QString& program, const QStringList& arguments)
{
    return !program.isEmpty() && QProcess::startDetached(program, arguments);
}

void setClipboardText(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

void setClipboardCsv(const QString& text)
{
    auto* data = new QMimeData;
    data->setData(csvMime, text.toUtf8());
    data->setText(text);
    QGuiApplication::clipboard()->setMimeData(data);
}

void setClipboardImage(const QImage& image)
{
    QGuiApplication::clipboard()->setImage(image);
}

QString clipboardText()
{
    return QGuiApplication::clipboard()->text();
}

QString clipboardCsv()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasFormat(csvMime))
        return {};
    return QString::fromUtf8(data->data(csvMime));
}

QImage clipboardImage()
{
    return QGuiApplication::clipboard()->image();
}

}  // namespace platform
