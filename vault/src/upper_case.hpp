#pragma once
// Full Unicode upper-casing, for recovery codes typed in any case.

#include <string>
#include <string_view>

namespace orlumi::vault::detail {

/// The text upper-cased with the full, locale-independent mapping ("ß" gives "SS").
std::string to_upper(std::string_view text);

}  // namespace orlumi::vault::detail
