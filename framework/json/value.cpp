/*
 * Builds JSON values and looks up object members.
 */
#include "framework/json/value.h"

namespace framework::json {

// Keeps non-negative integers unsigned, so Value(5) and Value(5u) hold the same alternative and
// compare equal.
Value::Value(std::int64_t i) {
  if (i >= 0)
    v_ = static_cast<std::uint64_t>(i);
  else
    v_ = i;
}

Value Value::object(std::initializer_list<std::pair<std::string_view, Value>> members) {
  Object o;
  for (const auto& [key, value] : members) o.insert_or_assign(std::string(key), value);
  return Value(std::move(o));
}

Value Value::array(std::initializer_list<Value> items) {
  return Value(Array(items));
}

bool Value::is_number() const {
  const Kind k = kind();
  return k == Kind::integer || k == Kind::unsigned_integer || k == Kind::floating;
}

// Gives null for a non-object instead of failing; the transparent comparator searches without
// building a string.
const Value* Value::find(std::string_view key) const {
  const Object* o = if_object();
  if (!o) return nullptr;
  auto it = o->find(key);
  return it == o->end() ? nullptr : &it->second;
}

}  // namespace framework::json
