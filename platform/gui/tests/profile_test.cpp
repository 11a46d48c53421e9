// The profile's writes: a write that cannot be finished is reported and leaves the file as it was;
// one that works leaves exactly what QSettings itself writes, and reads see it at once.
#include "guitest.h"

#include "platform/filereplace.h"
#include "platform/profile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>

namespace {

using namespace guitest;

// A file that cannot be opened and an empty file both give an empty array, so callers that compare
// contents first check that the starting bytes are not empty.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes one step of replaceFile fail with ENOSPC for the life of the object.
class ReplaceFailsAt {
public:
    // The hook is one process-wide slot holding a function and a context pointer. The destructor
    // clears it rather than restoring an earlier one, so two of these objects must not overlap.
    explicit ReplaceFailsAt(FileReplaceStep step) : step_(step) { setFileReplaceFaultHook(&fail, this); }
    ~ReplaceFailsAt() { setFileReplaceFaultHook(nullptr, nullptr); }
    // The hook holds this object's address, and a copy's destructor would clear the hook while the
    // original still relied on it.
    ReplaceFailsAt(const ReplaceFailsAt&) = delete;
    ReplaceFailsAt& operator=(const ReplaceFailsAt&) = delete;

private:
    // Static because the hook is a plain function pointer; the object comes back through the
    // context. A non-zero errno value fails the step, and 0 lets it go ahead.
    static int fail(FileReplaceStep step, void* context)
    {
        return step == static_cast<ReplaceFailsAt*>(context)->step_ ? ENOSPC : 0;
    }
    FileReplaceStep step_;
};

enum class Change { WriteKey, RemoveKey, RemoveSection };

// Makes the change and says whether it was reported done (remove reports nothing).
bool makeChange(Profile& profile, Change change)
{
    // Every change alters the seeded profile: Rate goes from 22050 to 44100, Range disappears, or
    // the whole Setting section goes. Preferences is touched by none of them, so it can show that
    // unrelated content survives.
    switch (change) {
    case Change::WriteKey:
        return profile.writeString(QStringLiteral("Setting"), QStringLiteral("Rate"), QStringLiteral("44100"));
    case Change::RemoveKey:
        profile.remove(QStringLiteral("Setting"), QStringLiteral("Range"));
        return true;
    case Change::RemoveSection:
        profile.remove(QStringLiteral("Setting"));
        return true;
    }
    return true;
}

// One fault to inject and the change it interrupts; the name becomes the test's suffix.
struct FailCase {
    const char* name;
    FileReplaceStep step;
    Change change;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the struct's
// raw bytes.
void PrintTo(const FailCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProfileFailedWrite : public ::testing::TestWithParam<FailCase> {};

TEST_P(ProfileFailedWrite, LeavesTheFileAndTheReadsAsTheyWere)
{
    ScopedConfigHome home;
    Profile profile(QStringLiteral("Orvane"), QStringLiteral("guitest"));
    ASSERT_TRUE(profile.writeInt(QStringLiteral("Setting"), QStringLiteral("Rate"), 22050));
    ASSERT_TRUE(profile.writeInt(QStringLiteral("Setting"), QStringLiteral("Range"), 50));
    // The comma forces QSettings to quote the value in INI text, so a rewrite that lost the
    // quoting would show up when the title is read back.
    ASSERT_TRUE(profile.writeString(QStringLiteral("Preferences"), QStringLiteral("Title"), QStringLiteral("a b, c")));
    const QByteArray before = fileBytes(profile.filePath());
    // Without this, an unreadable file would compare equal to itself later and the test would
    // prove nothing.
    ASSERT_FALSE(before.isEmpty());

    bool reported = true;
    {
        // The fault is confined to this block, so the checks and the second change below run with
        // replacement working again.
        ReplaceFailsAt fault(GetParam().step);
        reported = makeChange(profile, GetParam().change);
    }
    // Only writeString has a result to check; for the removals makeChange returns true whatever
    // happened.
    if (GetParam().change == Change::WriteKey) {
        EXPECT_FALSE(reported) << "a write that did not reach the file is reported";
    }
    EXPECT_EQ(fileBytes(profile.filePath()), before);
    // Reads must agree with the file, not with the failed change: a leaked write would give 44100
    // for Rate, and a leaked removal would give the default 0.
    EXPECT_EQ(profile.getInt(QStringLiteral("Setting"), QStringLiteral("Rate"), 0), 22050);
    EXPECT_EQ(profile.getInt(QStringLiteral("Setting"), QStringLiteral("Range"), 0), 50);
    // Hidden entries are listed too, so a leftover temporary or lock file with a leading dot would
    // also fail the comparison.
    EXPECT_EQ(QDir(QFileInfo(profile.filePath()).absolutePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("guitest.conf")})
        << "nothing is left beside the profile";

    // The next write works and keeps everything else.
    EXPECT_TRUE(makeChange(profile, GetParam().change));
    EXPECT_NE(fileBytes(profile.filePath()), before);
    EXPECT_EQ(profile.getString(QStringLiteral("Preferences"), QStringLiteral("Title")), QStringLiteral("a b, c"));
}

// The write is interrupted at all four steps listed; the removals are sampled at Write and Rename
// only. The generator's names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Steps, ProfileFailedWrite,
    ::testing::Values(FailCase{"CreateWrite", FileReplaceStep::Create, Change::WriteKey},
                      FailCase{"WriteWrite", FileReplaceStep::Write, Change::WriteKey},
                      FailCase{"SyncWrite", FileReplaceStep::Sync, Change::WriteKey},
                      FailCase{"RenameWrite", FileReplaceStep::Rename, Change::WriteKey},
                      FailCase{"WriteRemoveKey", FileReplaceStep::Write, Change::RemoveKey},
                      FailCase{"RenameRemoveSection", FileReplaceStep::Rename, Change::RemoveSection}),
    [](const ::testing::TestParamInfo<FailCase>& info) { return std::string(info.param.name); });

TEST(ProfileWrite, LeavesTheBytesQSettingsWrites)
{
    // Existing profiles and their readers rely on QSettings's own INI text.
    ScopedConfigHome home;
    const QString reference = home.path() + QStringLiteral("/reference.conf");
    {
        // QSettings flushes pending changes when it is destroyed, so the block has to end before
        // the reference file is read.
        QSettings settings(reference, QSettings::IniFormat);
        // Given as text because writeInt below must produce the same characters for 22050.
        settings.setValue(QStringLiteral("Setting/SampleRate"), QStringLiteral("22050"));
        settings.setValue(QStringLiteral("Preferences/Title"), QStringLiteral("a b, c"));
        settings.setValue(QStringLiteral("Preferences/Gone"), QStringLiteral("x"));
        settings.setValue(QStringLiteral("Old/Key"), QStringLiteral("y"));
        settings.remove(QStringLiteral("Preferences/Gone"));
        // Old holds a single key, so this also covers a section that vanishes entirely.
        settings.remove(QStringLiteral("Old"));
    }
    Profile profile(QStringLiteral("Orvane"), QStringLiteral("guitest"));
    EXPECT_TRUE(profile.writeInt(QStringLiteral("Setting"), QStringLiteral("SampleRate"), 22050));
    EXPECT_TRUE(profile.writeString(QStringLiteral("Preferences"), QStringLiteral("Title"), QStringLiteral("a b, c")));
    EXPECT_TRUE(profile.writeString(QStringLiteral("Preferences"), QStringLiteral("Gone"), QStringLiteral("x")));
    EXPECT_TRUE(profile.writeString(QStringLiteral("Old"), QStringLiteral("Key"), QStringLiteral("y")));
    profile.remove(QStringLiteral("Preferences"), QStringLiteral("Gone"));
    profile.remove(QStringLiteral("Old"));
    // Both files went through the same sets and removals, so any difference in section order,
    // quoting or blank lines fails here.
    EXPECT_EQ(fileBytes(profile.filePath()), fileBytes(reference));
    EXPECT_FALSE(profile.contains(QStringLiteral("Old"), QStringLiteral("Key")));
    // QSettings guards its INI files with a lock file of this name; none may remain once the
    // profile is done.
    EXPECT_FALSE(QFileInfo::exists(profile.filePath() + QStringLiteral(".lock")));
}

TEST(ProfileWrite, EachWriteIsReadBackAtOnce)
{
    // Values of the same length written in quick succession: a read never sees an older one.
    ScopedConfigHome home;
    Profile profile(QStringLiteral("Orvane"), QStringLiteral("guitest"));
    // The values 10 to 39 all have two digits, so the file's size never changes between writes. A
    // cache that judged freshness by size or a coarse timestamp would return the previous value.
    for (int value = 10; value < 40; ++value) {
        ASSERT_TRUE(profile.writeInt(QStringLiteral("Setting"), QStringLiteral("Rate"), value));
        ASSERT_EQ(profile.getInt(QStringLiteral("Setting"), QStringLiteral("Rate"), 0), value);
    }
}

TEST(ProfileWrite, ATargetThatIsNoPlainFileIsRefused)
{
    ScopedConfigHome home;
    Profile profile(QStringLiteral("Orvane"), QStringLiteral("guitest"));
    // mkfifo does not create parent directories, so the profile's folder must be there first.
    ASSERT_TRUE(QDir().mkpath(home.path() + QStringLiteral("/Orvane")));
    // Opening a FIFO that has no peer can block, so the write has to be turned down rather than
    // simply attempted. encodeName gives the path in the byte form the system call expects.
    ASSERT_EQ(::mkfifo(QFile::encodeName(profile.filePath()).constData(), 0600), 0);
    EXPECT_FALSE(profile.writeInt(QStringLiteral("Setting"), QStringLiteral("Rate"), 5));
    EXPECT_FALSE(QFileInfo(profile.filePath()).isFile()) << "the FIFO is left as it was";
}

TEST(ProfileWrite, KeepsTheModeOfAnExistingProfile)
{
    ScopedConfigHome home;
    Profile profile(QStringLiteral("Orvane"), QStringLiteral("guitest"));
    ASSERT_TRUE(profile.writeInt(QStringLiteral("Setting"), QStringLiteral("Rate"), 5));
    // Narrows the file to owner read and write, so that a mode taken from the umask for a new file
    // can be told from the kept one.
    ASSERT_TRUE(QFile::setPermissions(profile.filePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    ASSERT_TRUE(profile.writeInt(QStringLiteral("Setting"), QStringLiteral("Rate"), 6));
    // The mask drops the owner bits and leaves only group and other read, which must both be unset
    // after the second write.
    EXPECT_EQ(QFile::permissions(profile.filePath()) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
}

}  // namespace
