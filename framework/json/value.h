// A JSON value: what page commands, plugin settings, scopes and the release manifest carry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace framework::json {

class Value;
using Array = std::vector<Value>;
// Members in byte order of their keys; a key appears once.
using Object = std::map<std::string, Value, std::less<>>;

enum class Kind : std::uint8_t {
  null,
  boolean,
  integer,
  unsigned_integer,
  floating,
  string,
  array,
  object
};

class Value {
 public:
  Value() = default;
  Value(std::nullptr_t) {}                               // NOLINT: implicit by design
  Value(bool b) : v_(b) {}                               // NOLINT
  Value(int i) : Value(static_cast<std::int64_t>(i)) {}  // NOLINT
  Value(std::int64_t i);                                 // NOLINT
  Value(std::uint64_t u) : v_(u) {}                      // NOLINT
  Value(double d) : v_(d) {}                             // NOLINT
  Value(const char* s) : v_(std::string(s)) {}           // NOLINT
  Value(std::string s) : v_(std::move(s)) {}             // NOLINT
  Value(std::string_view s) : v_(std::string(s)) {}      // NOLINT
  Value(Array a) : v_(std::move(a)) {}                   // NOLINT
  Value(Object o) : v_(std::move(o)) {}                  // NOLINT

  // {{"key", value}, ...}; a repeated key keeps its last value.
  static Value object(std::initializer_list<std::pair<std::string_view, Value>> members);
  static Value array(std::initializer_list<Value> items);

  Kind kind() const { return static_cast<Kind>(v_.index()); }
  bool is_null() const { return kind() == Kind::null; }
  bool is_number() const;

  const bool* if_bool() const { return std::get_if<bool>(&v_); }
  const std::string* if_string() const { return std::get_if<std::string>(&v_); }
  const Array* if_array() const { return std::get_if<Array>(&v_); }
  const Object* if_object() const { return std::get_if<Object>(&v_); }
  Array* if_array() { return std::get_if<Array>(&v_); }
  Object* if_object() { return std::get_if<Object>(&v_); }
  const std::int64_t* if_integer() const { return std::get_if<std::int64_t>(&v_); }
  const std::uint64_t* if_unsigned() const { return std::get_if<std::uint64_t>(&v_); }
  const double* if_floating() const { return std::get_if<double>(&v_); }

  // The member `key` of an object, or null when this is no object or has no such member.
  const Value* find(std::string_view key) const;

  friend bool operator==(const Value&, const Value&) = default;

 private:
  // Negative integers are `integer`, the others `unsigned_integer`, as the reader makes them.
  std::variant<std::nullptr_t, bool, std::int64_t, std::uint64_t, double, std::string, Array,
               Object>
      v_;
};

}  // namespace framework::json
