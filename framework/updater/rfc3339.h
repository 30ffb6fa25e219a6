// Dates and times in RFC 3339 form ("2026-12-16T10:30:00Z"), section 5.6 of the RFC.
#pragma once

#include <string_view>

#include "framework/base/result.h"

namespace framework::updater {

// Checks the form and the ranges (days per month, leap years, a leap second of 60).
Status check_rfc3339(std::string_view text);

}  // namespace framework::updater
