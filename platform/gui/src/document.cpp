#include "platform/document.h"

#include "platform/application.h"
#include "platform/filedialogs.h"
#include "platform/mainframe.h"
#include "platform/messagebox.h"
#include "platform/plainfile.h"
#include "platform/view.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <unistd.h>

namespace platform {

Document::Document() : title_(QStringLiteral("Untitled"))
{
    addCommand(cmd::FileSave, [this] { doFileSave(); });
    addCommand(cmd::FileSaveAs, [this] { doSave(QString()); });
}

Document::~Document()
{
    for (View* v : views_)
        v->setDocument(nullptr);
}

bool Document::onNewDocument()
{
    deleteContents();
    modified_ = false;
    path_.clear();
    setTitle(QStringLiteral("Untitled"));
    return true;
}

bool Document::onOpenDocument(const QString& path)
{
    // Only a plain file that can be read: a FIFO would hold the window until a writer came.
    const int fd = openPlainFile(QFile::encodeName(path).toStdString());
    if (fd < 0) {
        messageBox(QStringLiteral("Failed to open document."), {}, mb::Ok | mb::IconExclamation);
        return false;
    }
    ::close(fd);
    deleteContents();
    modified_ = false;
    return true;
}

bool Document::onSaveDocument(const QString&)
{
    // Nothing to write: no file is created, truncated or overwritten.
    modified_ = false;
    return true;
}

bool Document::saveModified()
{
    if (!modified_)
        return true;
    switch (messageBox(QStringLiteral("Save changes to %1?").arg(title_), {},
                       mb::YesNoCancel | mb::IconExclamation)) {
    case IdCancel:
        return false;
    case IdYes:
        return doFileSave();
    default:
        return true;
    }
}

void Document::setTitle(const QString& title)
{
    title_ = title;
    if (MainFrame* f = frame())
        f->updateTitle();
}

void Document::setPathName(const QString& path, bool addToRecent)
{
    path_ = QFileInfo(path).absoluteFilePath();
    setTitle(QFileInfo(path).fileName());
    if (addToRecent)
        if (Application* app = Application::instance())
            app->recentFiles().add(path_);
}

void Document::updateAllViews(View* sender, std::intptr_t hint, void* hintObject)
{
    // A view's onUpdate may add or remove views: walk a copy.
    const std::vector<View*> views = views_;
    for (View* v : views)
        if (v != sender && std::find(views_.begin(), views_.end(), v) != views_.end())
            v->onUpdate(sender, hint, hintObject);
}

void Document::initialUpdateViews()
{
    const std::vector<View*> views = views_;
    for (View* v : views)
        v->onInitialUpdate();
}

void Document::addView(View* view)
{
    if (!view || std::find(views_.begin(), views_.end(), view) != views_.end())
        return;
    if (view->document_ && view->document_ != this)
        view->document_->removeView(view);
    views_.push_back(view);
    view->setDocument(this);
}

void Document::removeView(View* view)
{
    views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end());
    if (view && view->document_ == this)
        view->setDocument(nullptr);
}

MainFrame* Document::frame() const
{
    if (Application* app = Application::instance())
        return app->mainFrame();
    return nullptr;
}

bool Document::doFileSave()
{
    if (path_.isEmpty())
        return doSave(QString());
    return doSave(path_);
}

bool Document::doSave(const QString& path, bool replace)
{
    QString target = path;
    if (target.isEmpty()) {
        FileDialogRequest request;
        request.save = true;
        if (Application* app = Application::instance()) {
            request.filter = app->documentTemplate().fileFilter();
            request.defaultExt = app->documentTemplate().defaultExtension();
        }
        request.initialName = path_.isEmpty() ? title_ : path_;
        const auto chosen = getSaveFileName(request, frame());
        if (!chosen)
            return false;
        target = *chosen;
    }
    if (!onSaveDocument(target))
        return false;
    if (replace)
        setPathName(target);
    return true;
}

QString DocumentTemplate::field(int n) const
{
    const QStringList fields = strings.split(QLatin1Char('\n'));
    return n >= 0 && n < fields.size() ? fields[n] : QString();
}

QString DocumentTemplate::fileFilter() const
{
    static const QString all = QStringLiteral("All Files (*.*)|*.*||");
    const QString name = field(3);
    QStringList patterns;
    for (QString ext : field(4).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        ext = ext.trimmed();
        while (ext.startsWith(QLatin1Char('*')))
            ext.remove(0, 1);
        if (!ext.startsWith(QLatin1Char('.')))
            ext.prepend(QLatin1Char('.'));
        patterns << QLatin1Char('*') + ext;
    }
    if (name.isEmpty() || patterns.isEmpty())
        return all;
    return name + QLatin1Char('|') + patterns.join(QLatin1Char(';')) + QLatin1Char('|') + all;
}

QString DocumentTemplate::defaultExtension() const
{
    QString first = field(4).split(QLatin1Char(';'), Qt::SkipEmptyParts).value(0).trimmed();
    while (first.startsWith(QLatin1Char('*')) || first.startsWith(QLatin1Char('.')))
        first.remove(0, 1);
    return first;
}

}  // namespace platform
