/*
 * Upper-cases UTF-8 text by way of UTF-16.
 */
#include "upper_case.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace orlumi::vault::detail {

std::string to_upper(std::string_view text) {
  icu::UnicodeString wide = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  // The root locale keeps the system language out: Turkish rules would turn "i" into a dotted
  // capital.
  wide.toUpper(icu::Locale::getRoot());
  std::string upper;
  wide.toUTF8String(upper);
  return upper;
}

}  // namespace orlumi::vault::detail
