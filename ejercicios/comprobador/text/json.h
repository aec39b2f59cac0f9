// A small reader and writer of JSON (RFC 8259), enough for the exercises' files and the page's
// requests and answers: objects, arrays, strings (UTF-8, with every escape), numbers, true,
// false and null. The reader is json.cpp, the writer json_writer.cpp.
#ifndef COMPROBADOR_JSON_H
#define COMPROBADOR_JSON_H

#include <map>
#include <memory>
#include <string>
#include <vector>

// No exceptions: the checker is also built for WebAssembly, whose C++ library has none. A
// value asked for as another kind than it is gives that kind's empty value.
namespace json {

class Value {
  public:
    enum class Kind { Null, Boolean, Number, String, Array, Object };

    Value() = default;
    explicit Value(bool boolean) : kind_(Kind::Boolean), boolean_(boolean) {}
    explicit Value(double number) : kind_(Kind::Number), number_(number) {}
    explicit Value(std::string text) : kind_(Kind::String), text_(std::move(text)) {}
    // A text given as a literal: without this, a pointer would be taken for a boolean.
    explicit Value(const char *text) : Value(std::string(text)) {}
    static Value array(std::vector<Value> items);
    static Value object(std::map<std::string, Value> members);

    Kind kind() const { return kind_; }
    bool is_null() const { return kind_ == Kind::Null; }

    bool boolean() const;
    double number() const;
    const std::string &string() const;
    const std::vector<Value> &items() const;
    const std::map<std::string, Value> &members() const;

    // The member `key` of an object; a null value when the object has none.
    const Value &operator[](const std::string &key) const;
    bool has(const std::string &key) const;

    // A text that may be written as one string or as an array of strings, joined: long outputs
    // are kept one line a string. A missing text is empty.
    std::string text() const;

  private:
    Kind kind_ = Kind::Null;
    bool boolean_ = false;
    double number_ = 0;
    std::string text_;
    std::shared_ptr<const std::vector<Value>> items_;
    std::shared_ptr<const std::map<std::string, Value>> members_;
};

// Reads text into value; false, with what is wrong and where, when text is not JSON.
bool parse(const std::string &text, Value &value, std::string &error);

// A string as JSON writes it, quotes included.
std::string quote(const std::string &text);

// A value as JSON, on one line: ", " between items and ": " after a key, the keys in order.
// A whole number is written without a fraction; a number that is not finite, as null.
std::string write(const Value &value);

} // namespace json

#endif
