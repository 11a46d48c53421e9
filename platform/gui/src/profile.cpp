#include "platform/profile.h"

#include "platform/userdirs.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace platform {

namespace {

// QSettings groups are written "section/key"; a key holding '/' or '\\' would open a subgroup.
QString settingsKey(const QString& section, const QString& key)
{
    return section + QLatin1Char('/') + key;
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
    if (!settings_)
        return true;
    QDir().mkpath(QFileInfo(settings_->fileName()).absolutePath());
    settings_->setValue(settingsKey(section, key), value);
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}

bool Profile::contains(const QString& section, const QString& key) const
{
    return settings_ && settings_->contains(settingsKey(section, key));
}

void Profile::remove(const QString& section, const QString& key)
{
    if (!settings_)
        return;
    settings_->remove(key.isEmpty() ? section : settingsKey(section, key));
    settings_->sync();
}

}  // namespace platform
