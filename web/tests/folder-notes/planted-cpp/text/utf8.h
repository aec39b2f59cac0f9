/*
 * Measures a string in bytes, not characters: "a" gives 1, a two-byte UTF-8 letter 2.
 */
#pragma once
#include <string>

inline int width(const std::string& text) { return static_cast<int>(text.size()); }
