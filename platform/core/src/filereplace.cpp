#include "platform/filereplace.h"

#include "savefile/replace.h"
#include "savefile/syscalls.h"

#include <cstring>

#include <sys/stat.h>

namespace platform {

bool replaceFile(const std::string& path, std::string_view bytes, std::string* error)
{
    const savefile::Outcome out = savefile::replaceFile(
        path, [bytes](int fd) { return savefile::writeAll(fd, bytes.data(), bytes.size()); });
    if (out.saved())
        return true;
    if (error) {
        // A target that is there but no plain file is refused before anything is opened.
        struct stat st {};
        const bool notPlain = out.status == savefile::Status::CannotCreate &&
                              ::stat(savefile::finalTarget(path).c_str(), &st) == 0 && !S_ISREG(st.st_mode);
        *error = notPlain ? "not a plain file" : savefile::reason(out.error);
    }
    return false;
}

void setFileReplaceFaultHook(FileReplaceFaultHook hook, void* context)
{
    if (!hook) {
        savefile::faults::watch(nullptr);
        return;
    }
    savefile::faults::watch([hook, context](const char* name) {
        static const struct {
            const char* name;
            FileReplaceStep step;
        } steps[] = {{"create", FileReplaceStep::Create}, {"write", FileReplaceStep::Write},
                     {"fsync", FileReplaceStep::Sync},    {"close", FileReplaceStep::Close},
                     {"rename", FileReplaceStep::Rename}};
        for (const auto& s : steps)
            if (std::strcmp(name, s.name) == 0)
                return hook(s.step, context);
        return 0;
    });
}

}  // namespace platform
