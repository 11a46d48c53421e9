#include "platform/filedialogs.h"

#include "platform/messagebox.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

namespace platform {

namespace {

FileDialogCapture* activeCapture = nullptr;

// "*.wav;*.orv" or "*.wav,*.orv" -> "*.wav *.orv".
QString patternsAsQt(const QString& patterns)
{
    QStringList parts = patterns.split(QRegularExpression(QStringLiteral("[;, ]+")), Qt::SkipEmptyParts);
    return parts.join(QLatin1Char(' '));
}

// The dialog proper, or the capture's answer. Empty means cancelled.
QString ask(const FileDialogRequest& request, QWidget* owner)
{
    if (activeCapture)
        return activeCapture->take(request);
    QFileDialog dialog(owner);
    dialog.setWindowTitle(!request.title.isEmpty() ? request.title
                          : request.save ? QStringLiteral("Save As")
                                         : QStringLiteral("Open"));
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The overwrite prompt is ours (so tests can answer it).
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    const QString filter = toQtFilter(request.filter);
    if (!filter.isEmpty())
        dialog.setNameFilters(filter.split(QStringLiteral(";;")));
    if (!request.initialName.isEmpty()) {
        const QFileInfo initial(request.initialName);
        if (initial.isAbsolute() || request.initialName.contains(QLatin1Char('/')))
            dialog.setDirectory(initial.absolutePath());
        dialog.selectFile(initial.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

}  // namespace

QString toQtFilter(const QString& suiteFilter)
{
    QStringList parts = suiteFilter.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString name = parts[i].trimmed();
        const QString patterns = patternsAsQt(parts[i + 1]);
        if (name.isEmpty() && patterns.isEmpty())
            break;  // the "||" that ends the string
        // Qt takes the patterns from the last "(...)" of the name: keep the name as it is when
        // that already lists the same patterns, else add them.
        static const QRegularExpression tail(QStringLiteral("\\(([^()]*)\\)\\s*$"));
        const auto match = tail.match(name);
        if (match.hasMatch() && patternsAsQt(match.captured(1)) == patterns)
            filters << name;
        else
            filters << QStringLiteral("%1 (%2)").arg(name, patterns);
    }
    return filters.join(QStringLiteral(";;"));
}

QString withDefaultExtension(const QString& path, const QString& defaultExt)
{
    if (path.isEmpty() || defaultExt.isEmpty())
        return path;
    const QString name = QFileInfo(path).fileName();
    if (name.contains(QLatin1Char('.')))
        return path;
    QString ext = defaultExt;
    if (ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    return path + QLatin1Char('.') + ext;
}

std::optional<QString> getOpenFileName(const FileDialogRequest& request, QWidget* owner)
{
    FileDialogRequest r = request;
    r.save = false;
    const QString path = ask(r, owner);
    if (path.isEmpty())
        return std::nullopt;
    const QString withExt = withDefaultExtension(path, r.defaultExt);
    // A typed name without extension means the default one only when that file exists.
    if (withExt != path && !QFileInfo::exists(path) && QFileInfo::exists(withExt))
        return withExt;
    return path;
}

std::optional<QString> getSaveFileName(const FileDialogRequest& request, QWidget* owner)
{
    FileDialogRequest r = request;
    r.save = true;
    for (;;) {
        const QString path = withDefaultExtension(ask(r, owner), r.defaultExt);
        if (path.isEmpty())
            return std::nullopt;
        if (!r.overwritePrompt || !QFileInfo::exists(path))
            return path;
        const QString text = QStringLiteral("%1 already exists.\nDo you want to replace it?")
                                 .arg(QFileInfo(path).fileName());
        if (messageBox(text, r.title.isEmpty() ? QStringLiteral("Save As") : r.title,
                       mb::YesNo | mb::IconExclamation, owner) == IdYes)
            return path;
        r.initialName = path;  // asked again, as the dialog stays open
    }
}

FileDialogCapture::FileDialogCapture() : previous_(activeCapture)
{
    activeCapture = this;
}

FileDialogCapture::~FileDialogCapture()
{
    activeCapture = previous_;
}

QString FileDialogCapture::take(const FileDialogRequest& request)
{
    requests_.push_back(request);
    if (answers_.empty())
        return {};
    QString answer = answers_.front();
    answers_.pop_front();
    return answer;
}

}  // namespace platform
