#include "platform/filereplace.h"

#include "savefile/replace.h"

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

}  // namespace platform
