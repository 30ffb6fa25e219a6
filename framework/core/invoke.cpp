#include "framework/core/invoke.h"

#include "framework/json/writer.h"

namespace framework::core {

void InvokeRequest::resolve(const json::Value& value) const {
  respond(json::write(value));
}

void InvokeRequest::resolve_null() const {
  respond(std::string("null"));
}

void InvokeRequest::reject(std::string text) const {
  respond(make_error(std::move(text)));
}

void InvokeRequest::answer(const Status& status) const {
  if (status) {
    resolve_null();
  } else {
    reject(status.error());
  }
}

}  // namespace framework::core
