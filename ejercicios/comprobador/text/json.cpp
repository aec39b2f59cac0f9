/*
 * Turns JSON text into a tree of Values by recursive descent, and answers questions about that
 * tree. parse builds a Parser for one text; next looks at the first character of a value and hands
 * it to object, array, string or number, and the first two call next again for what they hold. The
 * Parser's methods share a cursor, at_, and the first error; a fault moves the cursor to the end,
 * so the callers unwind through their usual end-of-text tests. The Value accessors check the kind
 * before they touch the data and fall back on shared empty constants.
 */
#include "json.h"

#include <cstdlib>

#include "utf8.h"

namespace json {

namespace {

// The accessors return references, so their fallbacks must outlive the call; these constants last
// as long as the program.
const Value null_value;
const std::string no_text;
const std::vector<Value> no_items;
const std::map<std::string, Value> no_members;

class Parser {
  public:
    // Keeps a reference, not a copy: the text has to outlive the parser.
    explicit Parser(const std::string &text) : text_(text) {}

    // value is assigned even on failure, with whatever was read before the fault, so only the
    // result tells whether to use it. For "1 2" the cursor stops at offset 2, short of the size 3,
    // and the text is refused.
    bool document(Value &value, std::string &error) {
        value = next();
        blanks();
        if (at_ < text_.size()) {
            fail("text after the value");
        }
        error = error_;
        return error_.empty();
    }

  private:
    const std::string &text_;
    std::size_t at_ = 0;
    int depth_ = 0;
    std::string error_;

    // The first fault is the one told; reading stops there, as at the end of the text.
    void fail(const std::string &what) {
        if (error_.empty()) {
            // The message has to be built before at_ moves, or each offset would be the end of the
            // text.
            error_ = "JSON: " + what + " at offset " + std::to_string(at_);
        }
        at_ = text_.size();
    }

    void blanks() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' ||
                                      text_[at_] == '\n' || text_[at_] == '\r')) {
            at_++;
        }
    }

    // Skips blanks first, and they stay skipped when the character is not the wanted one; the
    // cursor then stands on the next character that counts.
    bool take(char wanted) {
        blanks();
        if (at_ < text_.size() && text_[at_] == wanted) {
            at_++;
            return true;
        }
        return false;
    }

    void expect(char wanted) {
        if (!take(wanted)) {
            fail(std::string("expected '") + wanted + "'");
        }
    }

    // Consumes the literal only when it matches in full; a shorter remainder simply compares
    // unequal. compare needs at_ to be no greater than the size, which every move of the cursor
    // respects. What follows is not looked at: "truex" reads as true, and the caller then stumbles
    // on the x.
    bool word(const char *literal) {
        const std::string expected(literal);
        if (text_.compare(at_, expected.size(), expected) == 0) {
            at_ += expected.size();
            return true;
        }
        return false;
    }

    // Reads one value of any kind. depth_ counts the values still open, so 200 nested arrays pass
    // and the 201st fails. That failure puts the cursor at the end, which leads into the early
    // return below; depth_ is not lowered there, but by then reading is over.
    Value next() {
        // Deep nesting is no document of ours: stop before the stack does.
        if (++depth_ > 200) {
            fail("too deeply nested");
        }
        blanks();
        if (at_ >= text_.size()) {
            fail("unexpected end");
            return Value();
        }
        Value value;
        const char first = text_[at_];
        if (first == '{') {
            value = object();
        } else if (first == '[') {
            value = array();
        } else if (first == '"') {
            value = Value(string());
        } else if (word("true")) {
            value = Value(true);
        } else if (word("false")) {
            value = Value(false);
        } else if (word("null")) {
            value = Value();
        } else {
            // Whatever matched nothing above ends here, so a stray character, or the ']' in
            // "[1,]", is reported by number as "expected a value".
            value = Value(number());
        }
        depth_--;
        return value;
    }

    // Entered with the cursor on the '{'. The empty object is settled before the loop, since the
    // loop demands a name each time round; that is also why a comma before '}' is an error.
    Value object() {
        at_++;
        std::map<std::string, Value> members;
        if (take('}')) {
            return Value::object(std::move(members));
        }
        do {
            blanks();
            if (at_ >= text_.size() || text_[at_] != '"') {
                fail("expected a member's name");
                break;
            }
            std::string key = string();
            expect(':');
            // A repeated name replaces the earlier member: {"a":1,"a":2} keeps 2.
            members[key] = next();
        } while (take(','));
        expect('}');
        return Value::object(std::move(members));
    }

    Value array() {
        at_++;
        std::vector<Value> items;
        if (take(']')) {
            return Value::array(std::move(items));
        }
        do {
            // After a fault inside the item, take finds no comma at the end of the text, so the
            // loop ends; the expect below then fails too, but the first error stands.
            items.push_back(next());
        } while (take(','));
        expect(']');
        return Value::array(std::move(items));
    }

    unsigned hex4() {
        // Checked once for all four digits, so the loop can advance without testing the end again.
        if (at_ + 4 > text_.size()) {
            fail("short \\u escape");
            return 0;
        }
        unsigned code = 0;
        for (int i = 0; i < 4; i++) {
            const char digit = text_[at_++];
            code *= 16;
            if (digit >= '0' && digit <= '9') {
                code += static_cast<unsigned>(digit - '0');
            } else if (digit >= 'a' && digit <= 'f') {
                code += static_cast<unsigned>(digit - 'a' + 10);
            } else if (digit >= 'A' && digit <= 'F') {
                code += static_cast<unsigned>(digit - 'A' + 10);
            } else {
                fail("bad \\u escape");
                return 0;
            }
        }
        return code;
    }

    // Returns the decoded text, without quotes, and leaves the cursor after the closing quote.
    // Bytes from 0x20 up that are neither quote nor backslash are copied as they come, so UTF-8
    // passes through unvalidated.
    std::string string() {
        at_++; // the opening quote
        std::string out;
        for (;;) {
            if (at_ >= text_.size()) {
                fail("unterminated string");
                return out;
            }
            const char c = text_[at_++];
            if (c == '"') {
                return out;
            }
            // Without the cast, a signed char would make every byte of a multibyte character
            // negative, and so a control character.
            if (static_cast<unsigned char>(c) < 0x20) {
                fail("control character in a string");
                return out;
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= text_.size()) {
                fail("unterminated escape");
                return out;
            }
            const char escaped = text_[at_++];
            switch (escaped) {
            case '"':
            case '\\':
            case '/':
                out += escaped;
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                unsigned code = hex4();
                // A pair of surrogates is one character beyond the first 65536; a surrogate
                // alone is no character, and would make the text invalid UTF-8.
                if (code >= 0xD800 && code < 0xDC00 && word("\\u")) {
                    const unsigned low = hex4();
                    if (low < 0xDC00 || low >= 0xE000) {
                        fail("unpaired surrogate");
                        return out;
                    }
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                } else if (code >= 0xD800 && code < 0xE000) {
                    fail("unpaired surrogate");
                    return out;
                }
                utf8::append(out, code);
                break;
            }
            default:
                fail("unknown escape");
                return out;
            }
        }
    }

    // Walks the JSON grammar by hand and gives strtod only the stretch it accepted, because strtod
    // alone would also take forms such as "inf" or "0x10".
    double number() {
        const std::size_t start = at_;
        if (at_ < text_.size() && text_[at_] == '-') {
            at_++;
        }
        // Advances over a run of digits and tells whether there was at least one.
        const auto digits = [this] {
            const std::size_t from = at_;
            while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') {
                at_++;
            }
            return at_ > from;
        };
        // Looks at two characters so that "0" and "0.5" pass while "01" and "-01" are refused.
        if (at_ + 1 < text_.size() && text_[at_] == '0' && text_[at_ + 1] >= '0' &&
            text_[at_ + 1] <= '9') {
            fail("a number that starts with 0");
            return 0;
        }
        if (!digits()) {
            fail("expected a value");
            return 0;
        }
        if (at_ < text_.size() && text_[at_] == '.') {
            at_++;
            if (!digits()) {
                fail("expected digits after the point");
                return 0;
            }
        }
        if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
            at_++;
            if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) {
                at_++;
            }
            if (!digits()) {
                fail("expected an exponent");
                return 0;
            }
        }
        return std::strtod(text_.substr(start, at_ - start).c_str(), nullptr);
    }
};

} // namespace

// The items become const behind a shared pointer: copies of the Value share one vector instead of
// duplicating the tree, and none can change it for the others. Setting kind_ and items_ together
// is what lets items() dereference after testing the kind alone.
Value Value::array(std::vector<Value> items) {
    Value value;
    value.kind_ = Kind::Array;
    value.items_ = std::make_shared<const std::vector<Value>>(std::move(items));
    return value;
}

Value Value::object(std::map<std::string, Value> members) {
    Value value;
    value.kind_ = Kind::Object;
    value.members_ = std::make_shared<const std::map<std::string, Value>>(std::move(members));
    return value;
}

bool Value::boolean() const {
    return kind_ == Kind::Boolean && boolean_;
}

double Value::number() const {
    return kind_ == Kind::Number ? number_ : 0;
}

const std::string &Value::string() const {
    return kind_ == Kind::String ? text_ : no_text;
}

const std::vector<Value> &Value::items() const {
    return kind_ == Kind::Array ? *items_ : no_items;
}

const std::map<std::string, Value> &Value::members() const {
    return kind_ == Kind::Object ? *members_ : no_members;
}

// Never fails, so lookups can be chained: a missing member, or a value that is not an object,
// gives the null value, whose own members are empty in turn.
const Value &Value::operator[](const std::string &key) const {
    const auto &all = members();
    const auto found = all.find(key);
    return found == all.end() ? null_value : found->second;
}

// Tells a member that is present but null from one that is absent, which operator[] cannot.
bool Value::has(const std::string &key) const {
    return kind_ == Kind::Object && members_->count(key) > 0;
}

std::string Value::text() const {
    if (kind_ == Kind::Null) {
        return "";
    }
    if (kind_ == Kind::String) {
        return text_;
    }
    // Pieces are joined with no separator, so line breaks must be in the strings themselves. Items
    // that are not strings add nothing: ["ab", 3, "c"] gives "abc". A number, a boolean or an
    // object has no items and gives an empty text.
    std::string joined;
    for (const Value &piece : items()) {
        joined += piece.string();
    }
    return joined;
}

bool parse(const std::string &text, Value &value, std::string &error) {
    return Parser(text).document(value, error);
}

} // namespace json
