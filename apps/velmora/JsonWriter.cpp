/*
 * Streams JSON directly to the output, keeping only enough state to decide where commas go. Every
 * value and key passes through BeforeValue, which reads the stack of open containers and the flag
 * left by Key. Nothing is buffered, so what has been written cannot be taken back.
 */
#include "JsonWriter.h"

#include <cstdio>

std::string JsonWriter::Quote(std::string_view text) {
    std::string q = "\"";
    for (char ch : text) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and fall into the
        // below-0x20 branch; the cast keeps them out of it.
        const unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': q += "\\\""; break;
        case '\\': q += "\\\\"; break;
        case '\b': q += "\\b"; break;
        case '\f': q += "\\f"; break;
        case '\n': q += "\\n"; break;
        case '\r': q += "\\r"; break;
        case '\t': q += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
                q += buf;
            } else {
                q += ch;
            }
        }
    }
    return q + "\"";
}

// In {"a":1,"b":2}, Key a finds no earlier item and marks the object, the 1 only clears afterKey_,
// and Key b finds the mark and writes the comma.
void JsonWriter::BeforeValue() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!hasItem_.empty()) {
        if (hasItem_.back()) out_ << ',';
        hasItem_.back() = true;
    }
}

void JsonWriter::BeginObject() {
    BeforeValue();
    out_ << '{';
    hasItem_.push_back(false);
}

void JsonWriter::EndObject() {
    if (!hasItem_.empty()) hasItem_.pop_back();
    out_ << '}';
}

void JsonWriter::BeginArray() {
    BeforeValue();
    out_ << '[';
    hasItem_.push_back(false);
}

void JsonWriter::EndArray() {
    if (!hasItem_.empty()) hasItem_.pop_back();
    out_ << ']';
}

void JsonWriter::Key(std::string_view name) {
    BeforeValue();
    out_ << Quote(name) << ':';
    afterKey_ = true;
}

void JsonWriter::String(std::string_view text) {
    BeforeValue();
    out_ << Quote(text);
}

void JsonWriter::Number(std::int64_t value) {
    BeforeValue();
    out_ << value;
}

void JsonWriter::NumberText(std::string_view text) {
    // A JSON number: -? digits (. digits)? ([eE] [+-]? digits)?
    std::size_t i = 0;
    const std::size_t n = text.size();
    auto digits = [&]() {
        const std::size_t start = i;
        while (i < n && text[i] >= '0' && text[i] <= '9') ++i;
        return i > start;
    };
    bool ok = true;
    if (i < n && text[i] == '-') ++i;
    ok = digits();
    if (ok && i < n && text[i] == '.') {
        ++i;
        ok = digits();
    }
    if (ok && i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        ok = digits();
    }
    // The whole text must have been consumed: "12.5" passes, while "12." and "12x" end up quoted.
    if (!ok || i != n) {
        String(text);
        return;
    }
    BeforeValue();
    out_ << text;
}

void JsonWriter::Bool(bool value) {
    BeforeValue();
    out_ << (value ? "true" : "false");
}

void JsonWriter::Null() {
    BeforeValue();
    out_ << "null";
}
