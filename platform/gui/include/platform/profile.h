#pragma once
// The per-user profile: integer and string values by section and key, kept in an INI file at
// <config home>/<company>/<application>.conf, where <config home> is $XDG_CONFIG_HOME when that is
// an absolute path and ~/.config otherwise (platform/userdirs.h).
// Section and key names keep their case. A default-constructed Profile stores nothing: reads give
// the defaults and writes are ignored (for programs that keep no settings).
//
// Lifecycle: the Application owns the program's profile (Application::profile()); it exists once
// setRegistryKey() has named the company and lasts until the program ends. Values are written to
// the file at once (every write is flushed), so a profile written before a crash is kept.
// Use on the user-interface thread; separate Profile objects on the same file may be used from
// other threads.

#include <QString>

#include <memory>

class QSettings;

namespace platform {

class Profile {
public:
    Profile();  // the no-op profile
    Profile(const QString& company, const QString& application);
    ~Profile();
    Profile(Profile&&) noexcept;
    Profile& operator=(Profile&&) noexcept;

    // Full path of the INI file; empty for the no-op profile. The directory is made on first write.
    static QString pathFor(const QString& company, const QString& application);
    QString filePath() const;
    bool isNull() const;

    int getInt(const QString& section, const QString& key, int defaultValue) const;
    bool writeInt(const QString& section, const QString& key, int value);
    QString getString(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    bool writeString(const QString& section, const QString& key, const QString& value);

    // True when the key exists in the section.
    bool contains(const QString& section, const QString& key) const;
    // Removes a key; with an empty key, the whole section.
    void remove(const QString& section, const QString& key = {});

private:
    std::unique_ptr<QSettings> settings_;
};

}  // namespace platform
