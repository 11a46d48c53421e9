/*
 * Gives tests a temporary folder and a way to run a program and collect its output and end status.
 * runProgram sends the child's output to files in a ScratchDir of its own, waits for the child,
 * and reads the files back before that folder is removed on return. Files, unlike pipes, cannot
 * fill up and block a child while the parent only waits.
 */
#include "unixtest.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace unixtest {

ScratchDir::ScratchDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "unixtest-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so the string must be writable and afterwards
    // holds the real path.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a scratch directory");
    }
    path_ = pattern;
}

ScratchDir::~ScratchDir()
{
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string ScratchDir::write(const std::string& name, const std::string& bytes, bool executable) const
{
    const std::string target = file(name);
    // The name may contain subfolders, which are made here because ofstream does not create them.
    std::filesystem::create_directories(std::filesystem::path(target).parent_path());
    {
        // The inner block closes the stream before the function returns, so the bytes are flushed
        // and the file is no longer open for writing when a test executes it.
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    if (executable) {
        chmod(target.c_str(), 0755);
    }
    return target;
}

std::string ScratchDir::read(const std::string& name) const { return readFile(file(name)); }

bool ScratchDir::exists(const std::string& name) const { return std::filesystem::exists(file(name)); }

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

namespace {

// Copies this process's environment except for variables that extra sets again, then appends
// extra, so that no inherited value competes with a new one.
std::vector<std::string> mergedEnvironment(const std::vector<std::string>& extra)
{
    std::vector<std::string> merged;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        // The name keeps its equals sign, so that an extra entry "PATHX=1" does not replace
        // "PATH=".
        const std::string name = text.substr(0, text.find('=') + 1);
        bool replaced = false;
        for (const auto& e : extra) {
            replaced = replaced || e.compare(0, name.size(), name) == 0;
        }
        if (!replaced) {
            merged.push_back(text);
        }
    }
    merged.insert(merged.end(), extra.begin(), extra.end());
    return merged;
}

// The pointers lead into the strings of texts, which must outlive them and stay unchanged. The
// null at the end is what posix_spawn needs to find the end of argv and envp.
std::vector<char*> pointers(std::vector<std::string>& texts)
{
    std::vector<char*> result;
    for (auto& t : texts) {
        result.push_back(t.data());
    }
    result.push_back(nullptr);
    return result;
}

}  // namespace

RunResult runProgram(const std::string& program, const std::vector<std::string>& args, const RunOptions& options)
{
    ScratchDir capture;
    const std::string outPath = capture.file("out");
    const std::string errPath = capture.file("err");
    const std::string inPath = options.stdinPath.empty() ? "/dev/null" : options.stdinPath;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    // A file-size limit is set by a shell that then replaces itself with the program; the
    // limit stays with the program and the test's own process keeps none.
    std::vector<std::string> argTexts;
    if (options.fileSizeBlocks >= 0) {
        // After -c and its script, sh takes the next argument as $0 and the rest as $@. The
        // program pushed below therefore becomes $0, and its arguments pass through quoted, with
        // spaces intact.
        argTexts = {"/bin/sh", "-c", "ulimit -f " + std::to_string(options.fileSizeBlocks) + " && exec \"$0\" \"$@\""};
    }
    argTexts.push_back(program);
    argTexts.insert(argTexts.end(), args.begin(), args.end());
    std::vector<std::string> envTexts = mergedEnvironment(options.env);
    auto argv = pointers(argTexts);
    auto envp = pointers(envTexts);

    // The child starts with SIGXFSZ at its default action whatever this process does with it, so
    // that only the program's own start-up can ignore it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGXFSZ);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    pid_t child = 0;
    // The first text is the shell when a limit is set and the program otherwise. posix_spawn does
    // not search PATH, and it returns the error number itself instead of setting errno.
    const int rc =
        posix_spawn(&child, argTexts.front().c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (rc != 0) {
        throw std::runtime_error("cannot start " + program + ": " + std::strerror(rc));
    }

    // Bounded wait: a child that hangs is killed after about 30 s rather than holding up the suite.
    int status = 0;
    pid_t done = 0;
    // With WNOHANG, waitpid gives 0 while the child still runs; 3000 ticks of 10 ms make the 30 s.
    for (int tick = 0; tick < 3000 && done == 0; ++tick) {
        done = waitpid(child, &status, WNOHANG);
        if (done == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    if (done == 0) {
        kill(child, SIGKILL);
        // Collects the killed child so that no zombie stays, and fills status, so a timeout
        // normally shows up as signal SIGKILL in the result.
        waitpid(child, &status, 0);
    }

    RunResult result;
    // At most one of exitStatus and signal is set; the other keeps its initial value.
    if (WIFEXITED(status)) {
        result.exitStatus = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    result.out = readFile(outPath);
    result.err = readFile(errPath);
    return result;
}

}  // namespace unixtest
