#include "platform/application.h"

#include <QFileInfo>

namespace platform {

namespace {
const QString kSection = QStringLiteral("Recent File List");
}

void RecentFileList::add(const QString& path)
{
    if (path.isEmpty() || size_ <= 0)
        return;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    paths_.removeAll(absolute);
    paths_.prepend(absolute);
    while (paths_.size() > size_)
        paths_.removeLast();
}

void RecentFileList::remove(int index)
{
    if (index >= 0 && index < paths_.size())
        paths_.removeAt(index);
}

void RecentFileList::read(const Profile& profile)
{
    paths_.clear();
    for (int i = 1; i <= size_; ++i) {
        const QString path = profile.getString(kSection, QStringLiteral("File%1").arg(i));
        if (!path.isEmpty() && !paths_.contains(path))
            paths_ << path;
    }
}

void RecentFileList::write(Profile& profile) const
{
    if (profile.isNull() || size_ <= 0)
        return;
    profile.remove(kSection);
    for (int i = 0; i < paths_.size(); ++i)
        profile.writeString(kSection, QStringLiteral("File%1").arg(i + 1), paths_[i]);
}

}  // namespace platform
