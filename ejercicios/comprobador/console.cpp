/*
 * Moves text in and out of the program as bytes: reports, files, requests and arguments. Windows
 * takes its own path for console output and for the argument list, converting with one call that
 * measures and a second that fills; when that path does not apply, the portable code below it
 * runs. Lists of lines and a request's parse error both leave through the same print. Nothing is
 * kept between calls.
 */
#include "console.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#ifdef _WIN32
#include <windows.h>
#endif

namespace console {

void print(const std::string &text) {
#ifdef _WIN32
    HANDLE console = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    // GetConsoleMode fails when the handle is a pipe or a file, so redirected output drops to the
    // plain bytes below.
    if (GetConsoleMode(console, &mode)) {
        const int length =
            MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
        std::wstring wide(static_cast<std::size_t>(length), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &wide[0],
                            length);
        DWORD written = 0;
        WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        return;
    }
#endif
    (void)std::fwrite(text.data(), 1, text.size(), stdout);
    (void)std::fflush(stdout);
}

void print_lines(const std::vector<std::string> &lines) {
    std::string text;
    for (const std::string &line : lines) {
        text += line + "\n";
    }
    print(text);
}

bool read_file(const std::string &path, std::string &text) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return false;
    }
    std::ostringstream whole;
    // An empty file inserts nothing and marks `whole` as failed, but str() still gives an empty
    // text, so the result is true.
    whole << file.rdbuf();
    text = whole.str();
    return true;
}

bool write_file(const std::string &path, const std::string &text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
    return static_cast<bool>(file);
}

bool read_request(json::Value &request) {
    std::ostringstream whole;
    whole << std::cin.rdbuf();
    std::string error;
    if (!json::parse(whole.str(), request, error)) {
        print(error + "\n");
        return false;
    }
    return true;
}

std::vector<std::string> command_line(int argc, char **argv) {
#ifdef _WIN32
    // The command line as Windows has it, in wide characters: a folder's name with accents
    // survives, where the narrow argv would have it in the system's code page.
    int count = 0;
    LPWSTR *wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide != nullptr) {
        std::vector<std::string> arguments;
        for (int i = 1; i < count; i++) {
            const int length =
                WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
            // With -1 the measured length counts the closing zero: "abc" gives 4, so `narrow`
            // holds 3 and the zero lands on its own terminator.
            std::string narrow(static_cast<std::size_t>(length > 0 ? length - 1 : 0), '\0');
            WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, &narrow[0], length, nullptr, nullptr);
            arguments.push_back(narrow);
        }
        LocalFree(wide);
        return arguments;
    }
#endif
    return std::vector<std::string>(argv + 1, argv + argc);
}

std::string base_name(const std::string &path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace console
