// vorrel's saves where they meet damaged files, other programs and links: a data file the library
// would end the program over, another program's save into a data file a failed save made, and a
// WAV or statistics file reached through a symbolic link.
#include "analysis.h"
#include "fixtures.h"
#include "loading.h"
#include "orvlib/orv.h"
#include "savefile/syscalls.h"
#include "saving.h"
#include "statistics.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vorrel {
namespace {

using test::TempDir;
using Seen = std::vector<std::pair<std::string, bool>>;

Recording loadedPair(const std::string& path) {
    test::writeWav(path, {.channels = 2}, test::pcm16(std::vector<std::int16_t>(20000, 0)));
    Recording r;
    EXPECT_TRUE(openRecording(r, path, {}, [](const std::string&) {}));
    NoProgress none;
    analyse(r, none);
    return r;
}

std::string bytesOf(const std::string& path) {
    const auto b = test::readBytes(path);
    return std::string(b.begin(), b.end());
}

// A data file whose second item claims a negative length, and one of 4001 items: the library's
// fatal errors, which end a program outside a guard. The save fails with its message instead, the
// file stays as it was, and the next save elsewhere works.
TEST(VorrelSaveFaults, ADataFileTheLibraryCannotUpdateFailsTheSaveWithAMessage) {
    TempDir dir;
    Recording r = loadedPair(dir.file("pair.wav"));
    const std::string damaged = dir.file("damaged.orv"), crowded = dir.file("crowded.orv");
    test::writeOrv(damaged, std::vector<std::int16_t>(100, 1), {}, {}, 10000);
    {
        std::string bytes = bytesOf(damaged);
        std::string item = bytes.substr(512, 512);
        std::int32_t length = -5;
        std::memcpy(&item[412], &length, sizeof length);
        std::ofstream(damaged, std::ios::binary | std::ios::app) << item;
    }
    test::writeOrv(crowded, std::vector<std::int16_t>(100, 1), {}, {}, 10000);
    {
        orv::item_header tiny{};
        orv::orvnewheader(tiny, 16, 1, 4, 1, 0.005, 0.0, 0, 0, 0);
        tiny.datapresent = 0;
        std::string headers;
        unsigned char bytes[orv::ORV_HEADER_SIZE];
        for (int i = 1; i <= orv::ORV_MAX_ITEMS; ++i) {  // 4001 items in all
            tiny.subtype = i;
            orv::orvencodeitem(tiny, bytes);
            headers.append(reinterpret_cast<const char*>(bytes), sizeof bytes);
        }
        std::ofstream(crowded, std::ios::binary | std::ios::app) << headers;
    }
    for (const std::string& path : {damaged, crowded}) {
        SCOPED_TRACE(path);
        const std::string before = bytesOf(path);
        // In a child: a save that ends the process fails the test instead of ending it.
        const pid_t child = ::fork();
        if (child == 0) {
            Seen seen;
            const bool saved = saveDocument(r, path, [&](const std::string& t, bool w) { seen.emplace_back(t, w); });
            ::_exit(!saved && seen == Seen{{"ORV update failed", true}} ? 0 : 3);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(bytesOf(path), before);
    }
    Seen seen;
    EXPECT_TRUE(saveDocument(r, dir.file("good.orv"), [&](const std::string& t, bool w) { seen.emplace_back(t, w); }));
    EXPECT_TRUE(seen.empty());
}

// A save that made a new data file and then failed removes it, unless another program saved into
// it meanwhile: that program's items stay (here its save comes right after the create, and this
// save then fails for want of room).
TEST(VorrelSaveFaults, AFailedSaveKeepsANewDataFileAnotherProgramSavedInto) {
    TempDir dir;
    Recording r = loadedPair(dir.file("pair.wav"));
    const std::string path = dir.file("new.orv");
    for (bool another : {false, true}) {
        SCOPED_TRACE(another);
        std::filesystem::remove(path);
        const pid_t child = ::fork();
        if (child == 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            savefile::faults::armWork(0, [&] {
                if (another) {
                    orv::item_header h;
                    orv::orvnewheader(h, 5, -1, 1, -1, 0.0001, 0, 0, 0, 0);
                    orv::orvsettext(h.history, "other(marks)");
                    const int ch = orv::orvnewchannel(path, h);
                    char label[] = "A";
                    orv::an_rec mark{100, 0, label};
                    if (ch < 0 || orv::orvwriteframes(ch, 1, &mark) != 1 || orv::orvupdate(path) != 1) ::_exit(4);
                }
                struct stat st {};
                ::stat(path.c_str(), &st);
                const rlimit cap{static_cast<rlim_t>(st.st_size), static_cast<rlim_t>(st.st_size)};
                ::setrlimit(RLIMIT_FSIZE, &cap);  // no room for this save's items
            });
            const bool saved = saveOrvItems(r, path, [](const std::string&, bool) {});
            ::_exit(saved ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0);
        if (another) {
            const auto items = test::orvItems(path);
            ASSERT_EQ(items.size(), 1u);
            EXPECT_EQ(orv::orvgettext(items[0].history), "other(marks)");
        } else {
            EXPECT_FALSE(std::filesystem::exists(path));
        }
    }
}

// A WAV or statistics file reached through a symbolic link: the link stays a link, the file it
// names takes the new content and keeps its permission bits; no temporary file is left.
TEST(VorrelSaveFaults, SavesThroughASymbolicLinkKeepTheLinkAndTheMode) {
    TempDir dir;
    Recording r = loadedPair(dir.file("pair.wav"));
    ASSERT_EQ(::mkdir(dir.file("real").c_str(), 0755), 0);
    for (const char* name : {"take.wav", "stats.txt"}) {
        SCOPED_TRACE(name);
        const std::string target = dir.file(std::string("real/") + name), link = dir.file(std::string("link-") + name);
        std::ofstream(target) << "old";
        ASSERT_EQ(::chmod(target.c_str(), 0604), 0);
        ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
        if (std::string(name) == "take.wav") {
            ASSERT_TRUE(saveWavFile(r, link, [](const std::string&, bool) {}));
            EXPECT_EQ(test::readBytes(target).size(), 46u + 10000u * 4);
        } else {
            ASSERT_EQ(writeStatisticsFile(r, link), "");
            EXPECT_EQ(bytesOf(target), statisticsTable(r));
        }
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        struct stat st {};
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0604u);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.file("real")), {}), 2);
}

// A statistics save whose write fails says what failed and leaves the old file whole.
TEST(VorrelSaveFaults, AFailedStatisticsWriteSaysSoAndKeepsTheOldFile) {
    TempDir dir;
    Recording r = loadedPair(dir.file("pair.wav"));
    const std::string path = dir.file("stats.txt");
    std::ofstream(path) << std::string(3551, 's');
    savefile::faults::arm(1, savefile::faults::Action::Fail, ENOSPC);  // the first write
    const std::string failed = writeStatisticsFile(r, path);
    savefile::faults::disarm();
    EXPECT_EQ(failed, "Could not write '" + path + "': " + std::strerror(ENOSPC));
    EXPECT_EQ(bytesOf(path), std::string(3551, 's'));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);  // and pair.wav
}

}  // namespace
}  // namespace vorrel
