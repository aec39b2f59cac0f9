/*
 * Supplies the fallback text that report() returns when width("a") is not positive.
 */
#pragma once
#include <string>

inline std::string detail() { return "detail"; }
