#pragma once
// A small JSON reader for tests: parses what the collector and the test
// endpoint write and keeps the key order of objects, so tests can check it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testjson {

struct Value {
    enum class Type { Null, Bool, Number, String, Array, Object } type = Type::Null;
    bool boolean = false;
    double number = 0;
    std::string numberText;  // the number exactly as written
    std::string text;
    std::vector<Value> items;
    std::vector<std::pair<std::string, Value>> members;

    const Value* Get(const std::string& key) const;
    // Convenience: the member's string (empty when missing or not a string).
    std::string Str(const std::string& key) const;
    std::vector<std::string> Keys() const;
};

// Empty when `text` is not exactly one JSON value (whitespace around allowed).
std::optional<Value> Parse(const std::string& text);

}  // namespace testjson
