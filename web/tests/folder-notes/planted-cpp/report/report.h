/*
 * Declares report() alone, so includers don't pull in the helpers behind it.
 */
#pragma once
#include <string>

std::string report();
