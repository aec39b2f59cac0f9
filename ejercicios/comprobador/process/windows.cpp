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

// The image base that a program's file was linked for and the size of its image, from its PE
// header; false when the file cannot be read as one.
bool linked_image(const std::wstring &path, unsigned long long &base, unsigned long long &size) {
    Handle file;
    *file.out() = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
    if (file.get() == INVALID_HANDLE_VALUE) {
        *file.out() = nullptr;
        return false;
    }
    unsigned char header[4096];
    DWORD got = 0;
    if (!ReadFile(file.get(), header, sizeof header, &got, nullptr) || got < 64) {
        return false;
    }
    // A little-endian number of `bytes` bytes at `at`.
    const auto read = [&header, got](DWORD at, DWORD bytes) {
        unsigned long long value = 0;
        for (DWORD i = bytes; i-- > 0;) {
            const unsigned char byte = at + i < got ? header[at + i] : 0;
            value = (value << 8) | byte;
        }
        return value;
    };
    const DWORD pe = static_cast<DWORD>(read(0x3C, 4));
    // "PE\0\0", then the COFF header (20 bytes), then the optional header: PE32+ (0x20B) keeps its
    // image base at 24 and its size at 56; PE32, at 28 and 56.
    if (pe + 24 + 64 > got || read(pe, 4) != 0x4550) {
        return false;
    }
    const DWORD optional = pe + 24;
    const bool wide_header = read(optional, 2) == 0x20B;
    base = wide_header ? read(optional + 24, 8) : read(optional + 28, 4);
    size = read(optional + 56, 4);
    return true;
}

// A program run under the debug API: its events are answered as they come, its loader's first
// breakpoint let go, every exception left to the program, and the fault that ends it kept.
class Debugged {
  public:
    explicit Debugged(const std::wstring &program) {
        linked = linked_image(program, linked_base_, image_size_);
    }
    // Waits up to `milliseconds` for the program's next event and answers it; true once it
    // has ended.
    bool wait(DWORD milliseconds) {
        DEBUG_EVENT event{};
        if (exited_ || !WaitForDebugEvent(&event, milliseconds)) {
            return exited_;
        }
        DWORD answer = DBG_CONTINUE;
        switch (event.dwDebugEventCode) {
        case CREATE_PROCESS_DEBUG_EVENT:
            loaded_base_ = reinterpret_cast<ULONG_PTR>(event.u.CreateProcessInfo.lpBaseOfImage);
            if (event.u.CreateProcessInfo.hFile != nullptr) {
                CloseHandle(event.u.CreateProcessInfo.hFile);
            }
            break;
        case LOAD_DLL_DEBUG_EVENT:
            if (event.u.LoadDll.hFile != nullptr) {
                CloseHandle(event.u.LoadDll.hFile);
            }
            break;
        case EXCEPTION_DEBUG_EVENT: {
            const EXCEPTION_RECORD &record = event.u.Exception.ExceptionRecord;
            if (record.ExceptionCode == EXCEPTION_BREAKPOINT && !loader_breakpoint_seen_) {
                loader_breakpoint_seen_ = true;
                break;
            }
            answer = DBG_EXCEPTION_NOT_HANDLED;
            // The first fault is the program's: what follows it may be the system's failing to
            // handle it (Wine, after a stack overflow, faults in its own code and ends the
            // program with 0).
            if (fault_.code == 0 && fatal(record.ExceptionCode)) {
                keep(record);
            }
            break;
        }
        case EXIT_PROCESS_DEBUG_EVENT:
            exited_ = true;
            break;
        default:
            break;
        }
        ContinueDebugEvent(event.dwProcessId, event.dwThreadId, answer);
        return exited_;
    }
    // The first fault that the program met, which ended it when its exit code is the fault's,
    // or when it is a stack overflow, from which a program cannot go on.
    const Fault &fault() const { return fault_; }

  private:
    static bool fatal(DWORD code) {
        return code == EXCEPTION_ACCESS_VIOLATION || code == EXCEPTION_ILLEGAL_INSTRUCTION ||
               code == EXCEPTION_STACK_OVERFLOW || code == EXCEPTION_INT_DIVIDE_BY_ZERO ||
               code == EXCEPTION_PRIV_INSTRUCTION || code == EXCEPTION_IN_PAGE_ERROR;
    }

    void keep(const EXCEPTION_RECORD &record) {
        fault_ = Fault();
        fault_.code = record.ExceptionCode;
        const unsigned long long at = reinterpret_cast<ULONG_PTR>(record.ExceptionAddress);
        if (linked && at >= loaded_base_ && at < loaded_base_ + image_size_) {
            fault_.address = at - loaded_base_ + linked_base_;
        }
        if (record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record.NumberParameters >= 2) {
            fault_.write = record.ExceptionInformation[0] == 1;
            fault_.accessed = record.ExceptionInformation[1];
        }
    }

    bool linked = false;
    unsigned long long linked_base_ = 0;
    unsigned long long image_size_ = 0;
    unsigned long long loaded_base_ = 0;
    bool loader_breakpoint_seen_ = false;
    bool exited_ = false;
    Fault fault_;
};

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
                           CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT |
                               (options.debugged ? DEBUG_ONLY_THIS_PROCESS : 0),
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

    Debugged debugged(command.empty() ? std::wstring() : wide(command[0]));
    // Waits for the program to end, up to `milliseconds`: under the debug API, answering its
    // events meanwhile.
    const auto wait_end = [&](DWORD milliseconds) {
        if (!options.debugged) {
            return WaitForSingleObject(child.get(), milliseconds) == WAIT_OBJECT_0;
        }
        const ULONGLONG until = GetTickCount64() + milliseconds;
        for (;;) {
            const ULONGLONG now = GetTickCount64();
            if (debugged.wait(static_cast<DWORD>(now < until ? until - now : 0))) {
                return WaitForSingleObject(child.get(), 1000) == WAIT_OBJECT_0;
            }
            if (GetTickCount64() >= until) {
                return false;
            }
        }
    };
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(options.seconds * 1000);
    bool ended = false;
    for (;;) {
        const bool out_open = drain(out_read, result.out);
        const bool err_open = drain(err_read, result.err);
        if (result.out.size() + result.err.size() > options.limit) {
            result.stopped = report::Stopped::output;
            break;
        }
        if (ended || (!out_open && !err_open && wait_end(0))) {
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
        if (wait_end(wait)) {
            ended = true;
        }
    }
    if (result.stopped != report::Stopped::no) {
        TerminateJobObject(job.get(), 1);
        // A program under the debug API ends once its debugger has let its last events go.
        if (!options.debugged || !wait_end(5000)) {
            WaitForSingleObject(child.get(), INFINITE);
        }
        return result;
    }
    DWORD code = 0;
    GetExitCodeProcess(child.get(), &code);
    result.status = static_cast<long>(code);
    const Fault &fault = debugged.fault();
    if (options.debugged && fault.code != 0 &&
        (fault.code == code || fault.code == EXCEPTION_STACK_OVERFLOW)) {
        result.fault = fault;
    }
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
