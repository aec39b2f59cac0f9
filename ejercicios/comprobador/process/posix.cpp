#include "process.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Declared by unistd.h on some systems only (glibc with _GNU_SOURCE), not on others (macOS).
extern char **environ; // NOLINT(readability-redundant-declaration)

namespace process {

namespace {

using Clock = std::chrono::steady_clock;

std::string signal_name(int number) {
    struct Name {
        int number;
        const char *name;
    };
    static const Name names[] = {
        {SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"},   {SIGFPE, "SIGFPE"},   {SIGABRT, "SIGABRT"},
        {SIGILL, "SIGILL"},   {SIGKILL, "SIGKILL"}, {SIGTERM, "SIGTERM"}, {SIGPIPE, "SIGPIPE"},
        {SIGINT, "SIGINT"},   {SIGTRAP, "SIGTRAP"}, {SIGSYS, "SIGSYS"},   {SIGXCPU, "SIGXCPU"},
        {SIGHUP, "SIGHUP"},   {SIGALRM, "SIGALRM"}, {SIGQUIT, "SIGQUIT"},
    };
    for (const Name &known : names) {
        if (known.number == number) {
            return known.name;
        }
    }
    return "número " + std::to_string(number);
}

// The command as exec takes it: its words, then a null pointer.
std::vector<char *> argument_vector(const std::vector<std::string> &command) {
    std::vector<char *> arguments;
    arguments.reserve(command.size() + 1);
    for (const std::string &word : command) {
        arguments.push_back(const_cast<char *>(word.c_str()));
    }
    arguments.push_back(nullptr);
    return arguments;
}

// Whether `name` names a program that can be run: a path, or a name found on the PATH. Some
// systems (and valgrind) report a failed exec only as the child's exit status 127, which a
// program may also return: the program is looked for first.
bool runnable(const std::string &name) {
    if (name.find('/') != std::string::npos) {
        return ::access(name.c_str(), X_OK) == 0;
    }
    const char *path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    for (std::size_t start = 0;;) {
        const std::size_t end = folders.find(':', start);
        const std::string folder = folders.substr(start, end - start);
        if (::access(((folder.empty() ? "." : folder) + "/" + name).c_str(), X_OK) == 0) {
            return true;
        }
        if (end == std::string::npos) {
            return false;
        }
        start = end + 1;
    }
}

class Pipe {
  public:
    Pipe() {
        if (::pipe(ends_) != 0) {
            ends_[0] = ends_[1] = -1;
        }
    }
    Pipe(const Pipe &) = delete;
    Pipe &operator=(const Pipe &) = delete;
    ~Pipe() {
        close(0);
        close(1);
    }
    bool made() const { return ends_[0] >= 0; }
    int end(int which) const { return ends_[which]; }
    void close(int which) {
        if (ends_[which] >= 0) {
            ::close(ends_[which]);
            ends_[which] = -1;
        }
    }

  private:
    int ends_[2] = {-1, -1};
};

} // namespace

Result run(const std::vector<std::string> &command, const std::string &input, double seconds,
           std::size_t limit) {
    Result result;
    if (command.empty() || !runnable(command[0])) {
        result.failure = "no existe, o no se puede ejecutar";
        return result;
    }
    // A program that stops reading must not end the checker when it writes the rest.
    (void)std::signal(SIGPIPE, SIG_IGN);
    Pipe in, out, err;
    if (!in.made() || !out.made() || !err.made()) {
        result.failure = std::strerror(errno);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in.end(0), 0);
    posix_spawn_file_actions_adddup2(&actions, out.end(1), 1);
    posix_spawn_file_actions_adddup2(&actions, err.end(1), 2);
    for (const Pipe *pipe : {&in, &out, &err}) {
        posix_spawn_file_actions_addclose(&actions, pipe->end(0));
        posix_spawn_file_actions_addclose(&actions, pipe->end(1));
    }
    // A group of its own, so that a stop ends whatever it started too; and the default for
    // SIGPIPE, which it would otherwise inherit ignored from here.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);

    std::vector<char *> arguments = argument_vector(command);
    pid_t child = 0;
    const int spawned =
        posix_spawnp(&child, arguments[0], &actions, &attributes, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) {
        result.failure = std::strerror(spawned);
        return result;
    }
    result.started = true;
    in.close(0);
    out.close(1);
    err.close(1);
    ::fcntl(in.end(1), F_SETFL, ::fcntl(in.end(1), F_GETFL) | O_NONBLOCK);

    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    std::size_t written = 0;
    if (input.empty()) {
        in.close(1);
    }
    int status = 0;
    bool ended = false;
    char buffer[65536];
    while (out.end(0) >= 0 || err.end(0) >= 0 || !ended) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            result.stopped = report::Stopped::timeout;
            break;
        }
        if (!ended && ::waitpid(child, &status, WNOHANG) == child) {
            // Its output may still be held open by what it started: what is there is read, and
            // no more is waited for.
            ended = true;
        }
        pollfd watched[3] = {
            {in.end(1), POLLOUT, 0}, {out.end(0), POLLIN, 0}, {err.end(0), POLLIN, 0}};
        const int wait = ended ? 0 : static_cast<int>(std::min<long long>(left.count(), 50));
        if (::poll(watched, 3, wait) < 0 && errno != EINTR) {
            break;
        }
        if (watched[0].revents != 0) {
            const ssize_t sent = ::write(in.end(1), input.data() + written, input.size() - written);
            if (sent > 0) {
                written += static_cast<std::size_t>(sent);
            }
            if (written == input.size() || (sent < 0 && errno != EAGAIN && errno != EINTR)) {
                in.close(1);
            }
        }
        bool read_any = false;
        for (int k = 1; k <= 2; k++) {
            if (watched[k].revents == 0) {
                continue;
            }
            Pipe &pipe = k == 1 ? out : err;
            const ssize_t got = ::read(pipe.end(0), buffer, sizeof buffer);
            if (got > 0) {
                (k == 1 ? result.out : result.err).append(buffer, static_cast<std::size_t>(got));
                read_any = true;
            } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
                pipe.close(0);
            }
        }
        if (result.out.size() + result.err.size() > limit) {
            result.stopped = report::Stopped::output;
            break;
        }
        if (ended && !read_any) {
            break;
        }
    }
    if (result.stopped != report::Stopped::no || !ended) {
        ::kill(-child, SIGKILL);
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        return result;
    }
    if (WIFSIGNALED(status)) {
        result.signal = signal_name(WTERMSIG(status));
    } else if (WIFEXITED(status)) {
        result.status = WEXITSTATUS(status);
    }
    return result;
}

int run_in_console(const std::vector<std::string> &command) {
    std::vector<char *> arguments = argument_vector(command);
    pid_t child = 0;
    if (posix_spawnp(&child, arguments[0], nullptr, nullptr, arguments.data(), environ) != 0) {
        return -1;
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace process
