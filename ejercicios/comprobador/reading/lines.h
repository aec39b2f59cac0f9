// Where an address of a Windows program is in its source: the DWARF line table (.debug_line,
// versions 2 to 5) that GCC writes into a program built with -g, read from the program's PE
// file, so that the Windows checker can name the line of a fault that Windows saw without a tool
// of its own.
#ifndef COMPROBADOR_LINES_H
#define COMPROBADOR_LINES_H

#include <string>

namespace lines {

// The file (as the compiler named it, with its folder) and the line of `address` (as the program
// was linked: its preferred image base and the address's offset in it) in `image`, the bytes of
// a PE file. False when the file has no line table, or no row of it holds the address.
bool place_of(const std::string &image, unsigned long long address, std::string &file, long &line);

} // namespace lines

#endif
