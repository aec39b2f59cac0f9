// Texts in UTF-8: decoding, encoding, cutting by characters, validity and blanks.
#include "utf8.h"

namespace utf8 {

// The lead byte sets the length and the continuation bytes add 6 bits each: C3 B1 gives 3 << 6 |
// 0x31, which is 0xF1. Continuation bytes are not verified, so C3 41 gives 0xC1 and consumes both;
// a sequence cut by the end yields the bits it had.
std::u32string decode(const std::string &text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        char32_t code = byte;
        if (byte >= 0xF0) {
            length = 4;
            code = byte & 0x07U;
        } else if (byte >= 0xE0) {
            length = 3;
            code = byte & 0x0FU;
        } else if (byte >= 0xC0) {
            length = 2;
            code = byte & 0x1FU;
        }
        for (std::size_t k = 1; k < length && i + k < text.size(); k++) {
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3FU);
        }
        out += code;
        i += length;
    }
    return out;
}

// The ranges follow how many bits fit in 1, 2, 3 or 4 bytes: 0x20AC becomes E2 82 AC. Surrogates
// are not rejected here; the JSON reader does so before calling.
void append(std::string &out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string encode(const std::u32string &text) {
    std::string out;
    for (const char32_t code : text) {
        append(out, code);
    }
    return out;
}

// Steps over one byte and then its continuation bytes (10xxxxxx), so the cut never falls inside a
// character. With C3 B1 75 and a count of 1, the first two bytes are returned; a count beyond the
// text returns all of it.
std::string first_characters(const std::string &text, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t seen = 0; at < text.size() && seen < count; seen++) {
        at++;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0U) == 0x80U) {
            at++;
        }
    }
    return text.substr(0, at);
}

std::string readable(const std::string &bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        // 0 marks a byte that cannot start a character: a continuation byte, C0 and C1, which
        // could only begin overlong forms, and F5 upwards, which would exceed 0x10FFFF.
        std::size_t length = byte < 0x80                   ? 1
                             : byte >= 0xC2 && byte < 0xE0 ? 2
                             : byte >= 0xE0 && byte < 0xF0 ? 3
                             : byte >= 0xF0 && byte < 0xF5 ? 4
                                                           : 0;
        // The length test comes first because the loop below, and the reads of the second byte,
        // rely on those bytes being there.
        bool whole = length > 0 && i + length <= bytes.size();
        for (std::size_t k = 1; whole && k < length; k++) {
            whole = (static_cast<unsigned char>(bytes[i + k]) & 0xC0U) == 0x80U;
        }
        if (whole && length == 3) {
            // No overlong forms and no surrogates.
            const auto second = static_cast<unsigned char>(bytes[i + 1]);
            whole = !(byte == 0xE0 && second < 0xA0) && !(byte == 0xED && second >= 0xA0);
        } else if (whole && length == 4) {
            const auto second = static_cast<unsigned char>(bytes[i + 1]);
            // F0 followed by less than 0x90 would spell a code below 0x10000, an overlong form; F4
            // followed by 0x90 or more, one above 0x10FFFF.
            whole = !(byte == 0xF0 && second < 0x90) && !(byte == 0xF4 && second >= 0x90);
        }
        if (whole) {
            out.append(bytes, i, length);
            i += length;
        } else {
            out += "\\x";
            out += digits[byte >> 4];
            out += digits[byte & 0xF];
            // Only the bad byte is consumed, and the next one gets its own chance to start a
            // character: C3 41 becomes \xc3A, keeping the A.
            i++;
        }
    }
    return out;
}

// Expects a decoded character, not a byte: 0x85 and 0xA0 also occur as continuation bytes, as in
// C3 A0, and would match there by mistake.
bool blank(char32_t c) {
    return c == ' ' || (c >= '\t' && c <= '\r') || (c >= 0x1C && c <= 0x1F) || c == 0x85 ||
           c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

} // namespace utf8
