/*
 * Renders a Value as JSON text. write chooses by kind and calls itself for items and members,
 * while strings and member names go through quote and numbers through number_text. Each call
 * returns its own string, which the caller appends.
 */
#include <cmath>
#include <cstdio>

#include "json.h"

namespace json {

std::string quote(const std::string &text) {
    static const char hex[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (byte < 0x20) {
            out += "\\u00";
            out += hex[byte >> 4];
            out += hex[byte & 0xF];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

namespace {

std::string number_text(double number) {
    if (!std::isfinite(number)) {
        return "null";
    }
    // The longest result, such as -1.7976931348623157e+308, takes 24 characters and the
    // terminator.
    char text[32];
    // Exact for every whole number a double holds up to 2^53, such as a line or a size.
    if (number == std::floor(number) && std::fabs(number) < 9007199254740992.0) {
        (void)std::snprintf(text, sizeof text, "%.0f", number);
    } else {
        (void)std::snprintf(text, sizeof text, "%.17g", number);
    }
    return text;
}

} // namespace

std::string write(const Value &value) {
    switch (value.kind()) {
    case Value::Kind::Null:
        return "null";
    case Value::Kind::Boolean:
        return value.boolean() ? "true" : "false";
    case Value::Kind::Number:
        return number_text(value.number());
    case Value::Kind::String:
        return quote(value.string());
    case Value::Kind::Array: {
        std::string out = "[";
        for (const Value &item : value.items()) {
            // The opening bracket alone has size 1 and no written item is empty, so a size above 1
            // means an item came before.
            out += (out.size() > 1 ? ", " : "") + write(item);
        }
        return out + "]";
    }
    case Value::Kind::Object: {
        std::string out = "{";
        for (const auto &[key, member] : value.members()) {
            out += (out.size() > 1 ? ", " : "") + quote(key) + ": " + write(member);
        }
        return out + "}";
    }
    }
    return "null";
}

} // namespace json
