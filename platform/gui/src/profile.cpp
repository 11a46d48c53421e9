#include "platform/profile.h"

#include "platform/userdirs.h"

#include "platform/filereplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMap>
#include <QSettings>
#include <QTemporaryDir>
#include <QVariant>

#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <string>
#include <string_view>

namespace platform {

namespace {

// How long a write waits for another writer of the same profile, and the age at which a lock file
// is taken as left behind (a writer killed before it wrote its process id into the lock file leaves
// one that no live process can be found for); a write holds the lock for milliseconds.
constexpr int kLockWaitMs = 15000;
constexpr int kStaleLockMs = 10000;

using ProfileValues = QMap<QString, QVariant>;

// QSettings groups are written "section/key"; a key holding '/' or '\\' would open a subgroup.
QString settingsKey(const QString& section, const QString& key)
{
    return section + QLatin1Char('/') + key;
}

// Every key of a QSettings with its value.
ProfileValues allValues(const QSettings& settings)
{
    ProfileValues values;
    for (const QString& name : settings.allKeys())
        values[name] = settings.value(name);
    return values;
}

// What QSettings::remove(name) takes away: the key itself and every key under it as a group;
// an empty name takes everything.
void removeGroup(ProfileValues& values, const QString& name)
{
    const QString prefix = name + QLatin1Char('/');
    for (auto it = values.begin(); it != values.end();) {
        if (name.isEmpty() || it.key() == name || it.key().startsWith(prefix))
            it = values.erase(it);
        else
            ++it;
    }
}

bool readWholeFile(const QString& path, QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
}

bool writeWholeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// Every key and value of INI text, read by QSettings from a file of its own: QSettings keeps what
// it read of a path and reads it again only when its size or time changed, so a path it has seen
// could give an old view.
bool parseIni(const QString& folder, const QString& name, const QByteArray& bytes, ProfileValues& values)
{
    const QString path = folder + QLatin1Char('/') + name;
    if (!writeWholeFile(path, bytes))
        return false;
    const QSettings settings(path, QSettings::IniFormat);
    values = allValues(settings);
    return settings.status() == QSettings::NoError;
}

// QSettings takes a file of the same size and modification time (to the millisecond) as the one
// it read before for the same: a new profile that matches the old in both is moved on by 1 ms, so
// that reads of it see it.
void distinguishFrom(const QString& path, const struct stat& old)
{
    struct stat now {};
    const QByteArray name = QFile::encodeName(path);
    if (::stat(name.constData(), &now) != 0 || now.st_size != old.st_size
        || now.st_mtim.tv_sec != old.st_mtim.tv_sec || now.st_mtim.tv_nsec / 1000000 != old.st_mtim.tv_nsec / 1000000)
        return;
    struct timespec times[2] = {{0, UTIME_OMIT}, now.st_mtim};
    times[1].tv_nsec += 1000000;
    if (times[1].tv_nsec >= 1000000000) {
        times[1].tv_nsec -= 1000000000;
        ++times[1].tv_sec;
    }
    ::utimensat(AT_FDCWD, name.constData(), times, 0);
}

// The read-modify-write of one change, under the lock QSettings itself takes for the file. The
// change is made on a private copy by QSettings (so the bytes are exactly what it writes and
// reads), checked by reading the result again against the old values plus the change, and only
// then put in place old-or-new: QSettings's own save ignores a failed write of its temporary file
// and would rename a short file over the profile.
bool writeChanged(const QString& path, const std::function<void(QSettings&)>& change,
                  const std::function<void(ProfileValues&)>& expectChange)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.setStaleLockTime(kStaleLockMs);
    if (!lock.tryLock(kLockWaitMs))
        return false;

    // A target that is no plain file (a FIFO would block the read) is left alone.
    const QFileInfo target(path);
    const bool exists = target.exists() || target.isSymLink();
    QByteArray oldBytes;
    struct stat oldStat {};
    if (exists && (!target.isFile() || ::stat(QFile::encodeName(path).constData(), &oldStat) != 0 || !readWholeFile(path, oldBytes)))
        return false;

    QTemporaryDir scratchDir;
    if (!scratchDir.isValid())
        return false;
    ProfileValues expected;
    if (!parseIni(scratchDir.path(), QStringLiteral("old.conf"), oldBytes, expected))
        return false;
    expectChange(expected);

    const QString scratch = scratchDir.filePath(QStringLiteral("profile.conf"));
    if (exists && !writeWholeFile(scratch, oldBytes))
        return false;
    {
        QSettings settings(scratch, QSettings::IniFormat);
        change(settings);
        settings.sync();
        if (settings.status() != QSettings::NoError)
            return false;
    }
    QByteArray newBytes;
    ProfileValues written;
    if (!readWholeFile(scratch, newBytes) || !parseIni(scratchDir.path(), QStringLiteral("new.conf"), newBytes, written)
        || written != expected)
        return false;

    if (!replaceFile(QFile::encodeName(path).toStdString(), std::string_view(newBytes.constData(), static_cast<size_t>(newBytes.size()))))
        return false;
    if (exists)
        distinguishFrom(path, oldStat);
    return true;
}

// Makes one change in the profile read through `settings` (which itself never writes), then has
// `settings` read the file again.
bool update(QSettings* settings, const std::function<void(QSettings&)>& change,
            const std::function<void(ProfileValues&)>& expectChange)
{
    if (!settings)
        return true;  // the no-op profile
    const QString path = settings->fileName();
    if (!writeChanged(path, change, expectChange))
        return false;
    // Reads see the file as it now is (a sync with nothing of its own to write reads it again).
    settings->sync();
    return true;
}

}  // namespace

Profile::Profile() = default;

Profile::Profile(const QString& company, const QString& application)
{
    const QString path = pathFor(company, application);
    settings_ = std::make_unique<QSettings>(path, QSettings::IniFormat);
}

Profile::~Profile() = default;
Profile::Profile(Profile&&) noexcept = default;
Profile& Profile::operator=(Profile&&) noexcept = default;

QString Profile::pathFor(const QString& company, const QString& application)
{
    return QString::fromStdString(userConfigHome()) + QLatin1Char('/') + company + QLatin1Char('/') + application + QStringLiteral(".conf");
}

QString Profile::filePath() const
{
    return settings_ ? settings_->fileName() : QString();
}

bool Profile::isNull() const
{
    return !settings_;
}

int Profile::getInt(const QString& section, const QString& key, int defaultValue) const
{
    if (!settings_)
        return defaultValue;
    const QVariant v = settings_->value(settingsKey(section, key));
    if (!v.isValid())
        return defaultValue;
    bool ok = false;
    const int value = v.toString().trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

bool Profile::writeInt(const QString& section, const QString& key, int value)
{
    return writeString(section, key, QString::number(value));
}

QString Profile::getString(const QString& section, const QString& key, const QString& defaultValue) const
{
    if (!settings_)
        return defaultValue;
    const QVariant v = settings_->value(settingsKey(section, key));
    return v.isValid() ? v.toString() : defaultValue;
}

bool Profile::writeString(const QString& section, const QString& key, const QString& value)
{
    const QString name = settingsKey(section, key);
    return update(settings_.get(), [&](QSettings& scratch) { scratch.setValue(name, value); },
           [&](ProfileValues& values) { values[name] = QVariant(value); });
}

bool Profile::contains(const QString& section, const QString& key) const
{
    return settings_ && settings_->contains(settingsKey(section, key));
}

void Profile::remove(const QString& section, const QString& key)
{
    const QString name = key.isEmpty() ? section : settingsKey(section, key);
    update(settings_.get(), [&](QSettings& scratch) { scratch.remove(name); },
           [&](ProfileValues& values) { removeGroup(values, name); });
}

}  // namespace platform
