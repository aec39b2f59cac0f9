#include "report.h"

#include <vector>

#include "../internal/detail.h"
#include "text/utf8.h"
// #include "internal/detail.h" in a comment is no include, and the one above is

std::string report() { return width("a") > 0 ? "ok" : detail(); }
