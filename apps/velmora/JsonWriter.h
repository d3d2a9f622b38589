#pragma once
// JsonWriter writes one JSON document to a stream, value by value, and places the commas and the
// colons itself. Strings are written as UTF-8 as given, with '"' and '\' escaped, the control
// characters U+0000-U+001F written as \b \f \n \r \t or \u00XX, and nothing else changed (the
// library's texts are UTF-8 already). Numbers are written as the caller gives them. Inside an
// object every value must follow a Key; the writer does not check the nesting beyond that, so a
// caller closes what it opened. Never raises.
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

class JsonWriter {
public:
    explicit JsonWriter(std::ostream& out) : out_(out) {}

    // The string literal of `text`, quotes included.
    static std::string Quote(std::string_view text);

    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    // The name of the next member of the open object.
    void Key(std::string_view name);
    void String(std::string_view text);
    void Number(std::int64_t value);
    // A number already written as JSON number text (e.g. "12.5"); anything else is written as a
    // string.
    void NumberText(std::string_view text);
    void Bool(bool value);
    void Null();

private:
    void BeforeValue();
    std::ostream& out_;
    // One entry per open container: whether it has a member or element already.
    std::vector<bool> hasItem_;
    bool afterKey_ = false;
};
