#include "testsupport/headlessrun.h"

#include "testsupport/programtests.h"

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <map>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {

namespace {

// The child's environment: the test's own, changed as the header says.
std::vector<std::string> childEnvironment(const std::string& png, const EnvSettings& environment)
{
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const auto eq = entry.find('=');
        if (eq != std::string::npos)
            vars[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    vars.erase("DISPLAY");
    vars.erase("WAYLAND_DISPLAY");
    vars["QT_QPA_PLATFORM"] = "offscreen";
    vars["SUITE_SOUND"] = "file";
    vars["SUITE_SNAPSHOT"] = png;
    vars["SUITE_SNAPSHOT_AFTER_MS"] = "300";
    for (const auto& [name, value] : environment) {
        if (value)
            vars[name] = value;
        else
            vars.erase(name);
    }
    std::vector<std::string> list;
    for (const auto& [name, value] : vars)
        list.push_back(name + "=" + value);
    return list;
}

// Takes the child's error output from the file `fd` (named `path`), then removes the file.
void readErrors(int fd, const std::string& path, HeadlessRun& run)
{
    if (fd < 0)
        return;
    lseek(fd, 0, SEEK_SET);
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0)
            run.errors.append(buffer, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    close(fd);
    unlink(path.c_str());
}

std::vector<char*> pointers(std::vector<std::string>& strings)
{
    std::vector<char*> p;
    for (std::string& s : strings)
        p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

}  // namespace

HeadlessRun runHeadless(const std::string& program, const std::string& png,
                        const std::vector<std::string>& arguments, const EnvSettings& environment)
{
    HeadlessRun run;
    run.png = png;
    std::remove(png.c_str());

    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> envp = childEnvironment(png, environment);
    std::vector<char*> argvp = pointers(argv);
    std::vector<char*> envpp = pointers(envp);

    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return run;
    // Error output goes to a file read afterwards, so neither stream can block the other.
    std::string errorsPattern = testPath("headless-errors-XXXXXX");
    const int errors = mkostemp(errorsPattern.data(), O_CLOEXEC);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    if (errors >= 0)
        posix_spawn_file_actions_adddup2(&actions, errors, STDERR_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argvp.data(), envpp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        readErrors(errors, errorsPattern, run);
        return run;
    }

    char buffer[4096];
    for (;;) {
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n > 0)
            run.output.append(buffer, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    close(out[0]);

    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            break;
    }
    readErrors(errors, errorsPattern, run);
    if (WIFEXITED(status))
        run.exitStatus = WEXITSTATUS(status);
    return run;
}

}  // namespace testsupport
