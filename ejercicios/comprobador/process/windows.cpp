#include "process.h"

#include <windows.h>

#include <cwchar>

namespace process {

namespace {

std::wstring wide(const std::string &text) {
    if (text.empty()) {
        return {};
    }
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], length);
    return out;
}

// One argument as the C runtime of the started program splits its command line back.
std::wstring quoted(const std::wstring &word) {
    if (!word.empty() && word.find_first_of(L" \t\"") == std::wstring::npos) {
        return word;
    }
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : word) {
        if (c == L'\\') {
            backslashes++;
            continue;
        }
        out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(2 * backslashes, L'\\');
    return out + L"\"";
}

// The environment block of a program: this process's, with each of `settings` (NAME=VALUE) in
// place of what it held (names are the same whatever their case); empty when there is nothing
// to put, and the program inherits this process's.
std::wstring environment_with(const std::vector<std::string> &settings) {
    if (settings.empty()) {
        return {};
    }
    std::vector<std::wstring> wanted;
    wanted.reserve(settings.size());
    for (const std::string &setting : settings) {
        wanted.push_back(wide(setting));
    }
    std::wstring block;
    wchar_t *strings = GetEnvironmentStringsW();
    for (const wchar_t *entry = strings; entry != nullptr && *entry != L'\0';
         entry += std::wcslen(entry) + 1) {
        const std::wstring text = entry;
        // A drive's folder is kept as "=C:=C:\\...": its name starts with '='.
        const std::wstring name = text.substr(0, text.find(L'=', 1) + 1);
        bool replaced = false;
        for (const std::wstring &setting : wanted) {
            replaced = replaced || (setting.size() >= name.size() &&
                                    _wcsnicmp(setting.c_str(), name.c_str(), name.size()) == 0);
        }
        if (!replaced) {
            block += text;
            block += L'\0';
        }
    }
    if (strings != nullptr) {
        FreeEnvironmentStringsW(strings);
    }
    for (const std::wstring &setting : wanted) {
        block += setting;
        block += L'\0';
    }
    block += L'\0';
    return block;
}

class Handle {
  public:
    Handle() = default;
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    ~Handle() { close(); }
    HANDLE *out() { return &handle_; }
    HANDLE get() const { return handle_; }
    void close() {
        if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) {
            CloseHandle(handle_);
        }
        handle_ = nullptr;
    }

  private:
    HANDLE handle_ = nullptr;
};

// Reads what a pipe holds now, without waiting; false once the pipe is closed and empty.
bool drain(Handle &pipe, std::string &into) {
    if (pipe.get() == nullptr) {
        return false;
    }
    DWORD available = 0;
    if (!PeekNamedPipe(pipe.get(), nullptr, 0, nullptr, &available, nullptr)) {
        pipe.close();
        return false;
    }
    char buffer[65536];
    while (available > 0) {
        DWORD got = 0;
        const DWORD wanted =
            available < sizeof buffer ? available : static_cast<DWORD>(sizeof buffer);
        if (!ReadFile(pipe.get(), buffer, wanted, &got, nullptr) || got == 0) {
            pipe.close();
            return false;
        }
        into.append(buffer, got);
        available -= got;
    }
    return true;
}

} // namespace

Result run(const std::vector<std::string> &command, const std::string &input,
           const Options &options) {
    Result result;
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    Handle in_read, in_write, out_read, out_write, err_read, err_write;
    // The input is written whole before anything is read: the pipe has room for all of it.
    const DWORD room = static_cast<DWORD>(input.size() + 4096);
    if (!CreatePipe(in_read.out(), in_write.out(), &inherited, room) ||
        !CreatePipe(out_read.out(), out_write.out(), &inherited, 0) ||
        !CreatePipe(err_read.out(), err_write.out(), &inherited, 0)) {
        result.failure = "no se pudo crear una tubería";
        return result;
    }
    for (HANDLE own : {in_write.get(), out_read.get(), err_read.get()}) {
        SetHandleInformation(own, HANDLE_FLAG_INHERIT, 0);
    }
    std::wstring line;
    for (const std::string &word : command) {
        line += (line.empty() ? L"" : L" ") + quoted(wide(word));
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in_read.get();
    startup.hStdOutput = out_write.get();
    startup.hStdError = err_write.get();
    // A job holds the program and whatever it starts (the command interpreter of PAUSE): a
    // stop ends them all.
    Handle job;
    *job.out() = CreateJobObjectW(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits);
    PROCESS_INFORMATION started{};
    std::wstring environment = environment_with(options.environment);
    // A start that fails with an internal error is the system's, not the program's: Wine's
    // loader, for one, now and then cannot place a new process in memory. Twice more is enough.
    DWORD error = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE,
                           CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT,
                           environment.empty() ? nullptr : &environment[0], nullptr, &startup,
                           &started)) {
            error = 0;
            break;
        }
        error = GetLastError();
        if (error != ERROR_INTERNAL_ERROR) {
            break;
        }
        Sleep(50);
    }
    if (error != 0) {
        result.failure = "Windows no pudo ejecutarlo (error " + std::to_string(error) + ")";
        return result;
    }
    Handle child, thread;
    *child.out() = started.hProcess;
    *thread.out() = started.hThread;
    AssignProcessToJobObject(job.get(), child.get());
    ResumeThread(thread.get());
    result.started = true;
    in_read.close();
    out_write.close();
    err_write.close();

    DWORD sent = 0;
    if (!input.empty()) {
        WriteFile(in_write.get(), input.data(), static_cast<DWORD>(input.size()), &sent, nullptr);
    }
    in_write.close();

    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(options.seconds * 1000);
    bool ended = false;
    for (;;) {
        const bool out_open = drain(out_read, result.out);
        const bool err_open = drain(err_read, result.err);
        if (result.out.size() + result.err.size() > options.limit) {
            result.stopped = report::Stopped::output;
            break;
        }
        if (ended ||
            (!out_open && !err_open && WaitForSingleObject(child.get(), 0) == WAIT_OBJECT_0)) {
            // Once it has ended, what its pipes hold is read once more, and no more is waited
            // for: the command interpreter it started may still hold them open.
            if (!ended) {
                ended = true;
                continue;
            }
            break;
        }
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline) {
            result.stopped = report::Stopped::timeout;
            break;
        }
        const DWORD wait = static_cast<DWORD>(deadline - now < 5 ? deadline - now : 5);
        if (WaitForSingleObject(child.get(), wait) == WAIT_OBJECT_0) {
            ended = true;
        }
    }
    if (result.stopped != report::Stopped::no) {
        TerminateJobObject(job.get(), 1);
        WaitForSingleObject(child.get(), INFINITE);
        return result;
    }
    DWORD code = 0;
    GetExitCodeProcess(child.get(), &code);
    result.status = static_cast<long>(code);
    return result;
}

int run_in_console(const std::vector<std::string> &command) {
    std::wstring line;
    for (const std::string &word : command) {
        line += (line.empty() ? L"" : L" ") + quoted(wide(word));
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &started)) {
        return -1;
    }
    Handle child, thread;
    *child.out() = started.hProcess;
    *thread.out() = started.hThread;
    WaitForSingleObject(child.get(), INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(child.get(), &code);
    return static_cast<int>(code);
}

} // namespace process
