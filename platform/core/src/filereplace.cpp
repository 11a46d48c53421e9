#include "platform/filereplace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

FileReplaceFaultHook faultHook = nullptr;
void* faultContext = nullptr;

// The errno value a test wants the step to fail with, or 0.
int injected(FileReplaceStep step)
{
    return faultHook ? faultHook(step, faultContext) : 0;
}

// Creates a new file `path` + "." + six random letters; the descriptor, or -1 with errno set.
int createTemporary(const std::string& path, std::string& temporary)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device seed;
    std::minstd_rand pick(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = path + ".";
        for (int i = 0; i < 6; ++i)
            temporary += letters[pick() % (sizeof letters - 1)];
        // 0666 so that the umask decides a new file's mode, as for any file the user creates.
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

bool writeAll(int fd, std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = -1;
        if (const int e = injected(FileReplaceStep::Write))
            errno = e;
        else
            n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool fail(std::string* error, const std::string& reason)
{
    if (error)
        *error = reason;
    return false;
}

}  // namespace

void setFileReplaceFaultHook(FileReplaceFaultHook hook, void* context)
{
    faultHook = hook;
    faultContext = context;
}

bool replaceFile(const std::string& path, std::string_view bytes, std::string* error)
{
    struct stat old {};
    const bool exists = ::stat(path.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode))
        return fail(error, "not a plain file");

    std::string temporary;
    int fd = -1;
    if (const int e = injected(FileReplaceStep::Create))
        errno = e;
    else
        fd = createTemporary(path, temporary);
    if (fd < 0)
        return fail(error, std::strerror(errno));
    if (exists)
        ::fchmod(fd, old.st_mode & 07777);

    // Synced before the rename, so that a crash cannot leave a short file in place of the old one.
    int firstError = 0;
    if (!writeAll(fd, bytes))
        firstError = errno;
    if (firstError == 0) {
        if (const int e = injected(FileReplaceStep::Sync))
            firstError = e;
        else if (::fsync(fd) != 0)
            firstError = errno;
    }
    // Closed whatever happened before; a failed close (a delayed write error) fails the whole.
    int closed = ::close(fd);
    if (const int e = injected(FileReplaceStep::Close)) {
        closed = -1;
        errno = e;
    }
    if (closed != 0 && firstError == 0)
        firstError = errno;
    if (firstError == 0) {
        if (const int e = injected(FileReplaceStep::Rename))
            firstError = e;
        else if (std::rename(temporary.c_str(), path.c_str()) != 0)
            firstError = errno;
    }
    if (firstError != 0) {
        std::remove(temporary.c_str());
        return fail(error, std::strerror(firstError));
    }
    return true;
}

}  // namespace platform
