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
#include <sys/ioctl.h>
#include <sys/resource.h>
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

// The environment of a program: this process's, with each of `settings` (NAME=VALUE) in place of
// what it held.
std::vector<std::string> environment_with(const std::vector<std::string> &settings) {
    std::vector<std::string> all;
    for (char **entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('=') + 1);
        const bool replaced =
            std::any_of(settings.begin(), settings.end(), [&name](const std::string &setting) {
                return setting.compare(0, name.size(), name) == 0;
            });
        if (!replaced) {
            all.push_back(text);
        }
    }
    all.insert(all.end(), settings.begin(), settings.end());
    return all;
}

// The bytes that wait in a pipe, from either end, or -1 when the system does not say.
long waiting(int end) {
    int count = 0;
    return ::ioctl(end, FIONREAD, &count) == 0 ? count : -1;
}

// A stopped program is sent SIGABRT and given a moment to say where it is, on standard error:
// what it writes then is kept, its output only up to the limit.
void where_it_is(pid_t child, Pipe &out, Pipe &err, Result &result, std::size_t limit) {
    ::kill(child, SIGABRT);
    const auto deadline = Clock::now() + std::chrono::seconds(3);
    char buffer[65536];
    int status = 0;
    bool ended = false;
    while (Clock::now() < deadline && (out.end(0) >= 0 || err.end(0) >= 0)) {
        if (!ended && ::waitpid(child, &status, WNOHANG) == child) {
            ended = true;
        }
        pollfd watched[2] = {{out.end(0), POLLIN, 0}, {err.end(0), POLLIN, 0}};
        if (::poll(watched, 2, ended ? 0 : 50) < 0 && errno != EINTR) {
            return;
        }
        bool read_any = false;
        for (int k = 0; k < 2; k++) {
            if (watched[k].revents == 0) {
                continue;
            }
            Pipe &pipe = k == 0 ? out : err;
            const ssize_t got = ::read(pipe.end(0), buffer, sizeof buffer);
            if (got > 0) {
                std::string &kept = k == 0 ? result.out : result.err;
                if (k == 1 || kept.size() < limit) {
                    kept.append(buffer, static_cast<std::size_t>(got));
                }
                read_any = true;
            } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
                pipe.close(0);
            }
        }
        if (ended && !read_any) {
            return;
        }
    }
}

} // namespace

Result run(const std::vector<std::string> &command, const std::string &input,
           const Options &options) {
    Result result;
    if (command.empty() || !runnable(command[0])) {
        result.failure = "no existe, o no se puede ejecutar";
        return result;
    }
    // A program that stops reading must not end the checker when it writes the rest.
    (void)std::signal(SIGPIPE, SIG_IGN);
    if (options.ask_where) {
        // A program asked where it is with SIGABRT leaves no core file behind.
        struct rlimit core {};
        if (::getrlimit(RLIMIT_CORE, &core) == 0) {
            core.rlim_cur = 0;
            (void)::setrlimit(RLIMIT_CORE, &core);
        }
    }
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
    std::vector<std::string> environment = environment_with(options.environment);
    std::vector<char *> variables = argument_vector(environment);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, arguments[0], &actions, &attributes, arguments.data(),
                                     variables.data());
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

    // Typed, the input is given up to the end of one line at a time, the next once the pipe
    // is empty again: the program has taken the line and waits for more.
    const bool typed = options.typed && !input.empty() && waiting(in.end(1)) >= 0;
    const auto line_end = [&input](std::size_t from) {
        const std::size_t at = input.find('\n', from);
        return at == std::string::npos ? input.size() : at + 1;
    };
    std::size_t allowed = typed ? line_end(0) : input.size();
    const auto deadline = Clock::now() + std::chrono::duration<double>(options.seconds);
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
        if (in.end(1) >= 0) {
            const bool taken = !typed || waiting(in.end(1)) == 0;
            if (typed && taken && written == allowed && allowed < input.size()) {
                allowed = line_end(allowed);
            }
            if (written < allowed) {
                const ssize_t sent = ::write(in.end(1), input.data() + written, allowed - written);
                if (sent > 0) {
                    written += static_cast<std::size_t>(sent);
                } else if (sent < 0 && errno != EAGAIN && errno != EINTR) {
                    in.close(1);
                }
            } else if (written == input.size() && taken) {
                result.input_ended = typed;
                in.close(1);
            }
        }
        pollfd watched[3] = {
            {in.end(1), POLLOUT, 0}, {out.end(0), POLLIN, 0}, {err.end(0), POLLIN, 0}};
        if (written == allowed) {
            watched[0].fd = -1;
        }
        // While the program has a line to take, it is watched closely: it takes each line as
        // soon as it asks for one.
        const int soon = typed && in.end(1) >= 0 ? 1 : 50;
        const int wait = ended ? 0 : static_cast<int>(std::min<long long>(left.count(), soon));
        if (::poll(watched, 3, wait) < 0 && errno != EINTR) {
            break;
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
        if (result.out.size() + result.err.size() > options.limit) {
            result.stopped = report::Stopped::output;
            break;
        }
        if (ended && !read_any) {
            break;
        }
    }
    if (typed) {
        const long held = in.end(1) >= 0 ? waiting(in.end(1)) : 0;
        result.input_left = static_cast<long>(input.size() - written) + std::max(held, 0L);
    }
    if (result.stopped != report::Stopped::no || !ended) {
        if (result.stopped != report::Stopped::no && options.ask_where && !ended) {
            where_it_is(child, out, err, result, options.limit);
        }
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
