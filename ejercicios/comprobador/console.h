// What every mode of the checker does with its console and its files: the report written as
// UTF-8 whatever the console, a file read whole, the JSON of a request on standard input, and
// the command line as UTF-8.
#ifndef COMPROBADOR_CONSOLE_H
#define COMPROBADOR_CONSOLE_H

#include <string>
#include <vector>

#include "text/json.h"

namespace console {

// Writes `text` to standard output: on a Windows console through its wide characters, to a
// pipe (CTest reads its tests' output as UTF-8) as bytes.
void print(const std::string &text);
void print_lines(const std::vector<std::string> &lines);

// The whole file at `path`, as bytes; false when it cannot be read.
bool read_file(const std::string &path, std::string &text);

// Writes `text` to the file at `path`, as bytes; false when it cannot be written.
bool write_file(const std::string &path, const std::string &text);

// The JSON on standard input; false, said on standard output, when it is not JSON.
bool read_request(json::Value &request);

// The command line's arguments after the program's name, in UTF-8.
std::vector<std::string> command_line(int argc, char **argv);

// A file's name without its folders: what the learner calls it.
std::string base_name(const std::string &path);

} // namespace console

#endif
