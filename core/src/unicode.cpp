/*
 * Decodes, checks, repairs, trims and lower-cases UTF-8 text held in byte strings. ASCII is
 * settled by plain comparisons, while ICU supplies the character properties and case mappings for
 * the rest. Trimming walks code points through the decoder; validation and repair step over whole
 * runs with the shared scan helpers, which accept the same sequences as the decoder. The functions
 * share no state, and malformed input comes back as U+FFFD or as false.
 */
#include "orlumi/core/unicode.hpp"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "orlumi/core/byte_scan.hpp"

namespace orlumi::unicode {

// ASCII is decided without ICU: the space and 0x09 to 0x0D, which are tab, line feed, vertical
// tab, form feed and carriage return.
bool is_white_space(char32_t code_point) {
  if (code_point < 0x80) {
    return code_point == ' ' || (code_point >= 0x09 && code_point <= 0x0D);
  }
  // The Unicode White_Space property takes in the no-break space U+00A0 but not the zero-width
  // space U+200B.
  return u_hasBinaryProperty(static_cast<UChar32>(code_point), UCHAR_WHITE_SPACE) != 0;
}

// The caller must pass an offset below the text's size, because the lead byte is read unchecked.
// Malformed input yields U+FFFD with length 1, so a loop that adds the length still moves on. A
// U+FFFD really written in the text has length 3, which tells the two apart.
char32_t decode_at(std::string_view text, std::size_t offset, std::size_t& length) {
  // Well-formed UTF-8 only (RFC 3629): no overlong forms, no surrogates, nothing above U+10FFFF.
  length = 1;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[offset + i]); };
  const std::size_t available = text.size() - offset;
  const unsigned lead = byte(0);
  if (lead < 0x80) {
    return lead;
  }
  std::size_t needed = 0;
  char32_t code_point = 0;
  // These bounds apply to the second byte alone; later continuation bytes may use the full range
  // 0x80 to 0xBF.
  unsigned low = 0x80;
  unsigned high = 0xBF;
  // 0xC0 and 0xC1 could only begin overlong forms of ASCII, so they fall through to the last
  // branch together with stray continuation bytes.
  if (lead >= 0xC2 && lead <= 0xDF) {
    needed = 1;
    code_point = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    needed = 2;
    code_point = lead & 0x0F;
    // After 0xE0 a second byte below 0xA0 would spell a value under U+0800, which fits in two
    // bytes.
    low = lead == 0xE0 ? 0xA0 : 0x80;
    // After 0xED a second byte above 0x9F would spell a surrogate, U+D800 to U+DFFF.
    high = lead == 0xED ? 0x9F : 0xBF;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    needed = 3;
    code_point = lead & 0x07;
    // After 0xF0 a second byte below 0x90 would spell a value under U+10000, and after 0xF4 one
    // above 0x8F would pass U+10FFFF.
    low = lead == 0xF0 ? 0x90 : 0x80;
    high = lead == 0xF4 ? 0x8F : 0xBF;
  } else {
    return 0xFFFD;
  }
  for (std::size_t i = 1; i <= needed; ++i) {
    // A sequence cut off by the end of the text is malformed; testing this first keeps the read in
    // bounds.
    if (i >= available) {
      return 0xFFFD;
    }
    const unsigned next = byte(i);
    if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) {
      return 0xFFFD;
    }
    // Each continuation byte adds six bits. For E2 82 AC the value goes from 0x2 to 0x82 to
    // 0x20AC, the euro sign.
    code_point = (code_point << 6) | (next & 0x3F);
  }
  // Set only once every continuation byte has passed, so the failing returns above keep length 1.
  length = needed + 1;
  return code_point;
}

static bool is_ascii_white_space(unsigned char byte) { return byte == ' ' || (byte >= 0x09 && byte <= 0x0D); }

// The result is a view into the caller's bytes and lives no longer than they do.
std::string_view trim_start(std::string_view text) {
  std::size_t offset = 0;
  while (offset < text.size()) {
    const auto byte = static_cast<unsigned char>(text[offset]);
    if (byte < 0x80) {
      if (!is_ascii_white_space(byte)) {
        break;
      }
      ++offset;
      continue;
    }
    std::size_t length = 0;
    const char32_t code_point = decode_at(text, offset, length);
    // A malformed byte decodes to U+FFFD and ends the trim, so it stays in the result.
    if (!is_white_space(code_point) || code_point == 0xFFFD) {
      break;
    }
    offset += length;
  }
  return text.substr(offset);
}

std::string_view trim_end(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0) {
    const auto last = static_cast<unsigned char>(text[end - 1]);
    if (last < 0x80) {
      if (!is_ascii_white_space(last)) {
        break;
      }
      --end;
      continue;
    }
    // Step back to the start of the previous code point.
    std::size_t start = end - 1;
    // Goes back over at most three continuation bytes, since the longest sequence has four bytes.
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80 && end - start < 4) {
      --start;
    }
    std::size_t length = 0;
    const char32_t code_point = decode_at(text, start, length);
    // The decoded character must end exactly at the current end. In the bytes C2 A0 80 the walk
    // back reaches C2 and decodes a no-break space of length 2, but 0 + 2 is not 3, so the stray
    // 80 stops the trim.
    if (start + length != end || code_point == 0xFFFD || !is_white_space(code_point)) {
      break;
    }
    end = start;
  }
  return text.substr(0, end);
}

std::string_view trim(std::string_view text) {
  // Most texts begin and end with a visible ASCII character: nothing to trim.
  if (!text.empty() && static_cast<unsigned char>(text.front()) > ' ' && static_cast<unsigned char>(text.front()) < 0x80 &&
      static_cast<unsigned char>(text.back()) > ' ' && static_cast<unsigned char>(text.back()) < 0x80) {
    return text;
  }
  // Text made of white space alone is already empty after the first step, and the second then has
  // nothing to read.
  return trim_end(trim_start(text));
}

// Surrogates and values above U+10FFFF are written as U+FFFD, so whatever is appended is
// well-formed.
void append_utf8(std::string& out, char32_t code_point) {
  if (code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF)) {
    code_point = 0xFFFD;
  }
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    // U+00E9 becomes C3 A9: 0xE9 >> 6 is 3, and the low six bits are 0x29.
    out += static_cast<char>(0xC0 | (code_point >> 6));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    out += static_cast<char>(0xE0 | (code_point >> 12));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code_point >> 18));
    out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
}

// Empty input is valid, as the loop never runs.
bool is_valid_utf8(std::string_view bytes) {
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  while (p < end) {
    p += scan::ascii_run(p, static_cast<std::size_t>(end - p));
    // Characters outside ASCII tend to come together: take them one after another.
    while (p < end && static_cast<unsigned char>(*p) >= 0x80) {
      const std::size_t length = scan::sequence_length(p, static_cast<std::size_t>(end - p));
      if (length == 0) {
        return false;
      }
      p += length;
    }
  }
  return true;
}

bool is_ascii(std::string_view text) { return scan::ascii_run(text.data(), text.size()) == text.size(); }

std::string to_valid_utf8(std::string_view bytes) {
  // Valid stretches are copied whole; each byte that starts no valid sequence
  // becomes one U+FFFD, as decoding one character at a time would make it.
  std::string out;
  out.reserve(bytes.size());
  // Start of the stretch not yet copied; the offset runs ahead of it over valid bytes.
  std::size_t plain = 0;
  std::size_t offset = 0;
  while (offset < bytes.size()) {
    offset += scan::ascii_run(bytes.data() + offset, bytes.size() - offset);
    if (offset == bytes.size()) {
      break;
    }
    const std::size_t length = scan::sequence_length(bytes.data() + offset, bytes.size() - offset);
    if (length != 0) {
      offset += length;
      continue;
    }
    out.append(bytes, plain, offset - plain);
    out += "\xEF\xBF\xBD";
    // Skips just the one bad byte, so E2 82 followed by a letter gives two replacement characters
    // and then the letter.
    plain = ++offset;
  }
  // Copies the valid tail, which is empty when the last byte was a bad one.
  out.append(bytes, plain);
  return out;
}

// Looks at a single byte and does not validate the text: an inner offset is a boundary unless its
// byte has the continuation form 10xxxxxx. The size is compared first, so nothing past the end is
// read.
bool is_char_boundary(std::string_view text, std::size_t offset) {
  if (offset == 0 || offset == text.size()) {
    return true;
  }
  if (offset > text.size()) {
    return false;
  }
  return (static_cast<unsigned char>(text[offset]) & 0xC0) != 0x80;
}

bool is_alphanumeric(char32_t code_point) {
  if (code_point < 0x80) {
    return (code_point >= 'a' && code_point <= 'z') || (code_point >= 'A' && code_point <= 'Z') ||
           (code_point >= '0' && code_point <= '9');
  }
  const auto c = static_cast<UChar32>(code_point);
  if (u_hasBinaryProperty(c, UCHAR_ALPHABETIC) != 0) {
    return true;
  }
  const auto category = u_charType(c);
  // Numbers without the Alphabetic property count too, such as the superscript two U+00B2.
  return category == U_DECIMAL_DIGIT_NUMBER || category == U_LETTER_NUMBER || category == U_OTHER_NUMBER;
}

// Maps one code point by itself, so rules that depend on neighbours cannot apply: a capital sigma
// at the end of a word becomes σ, not ς.
void append_lower(std::string& out, char32_t code_point) {
  if (code_point < 0x80) {
    out += static_cast<char>(code_point >= 'A' && code_point <= 'Z' ? code_point - 'A' + 'a' : code_point);
    return;
  }
  if (code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF)) {
    append_utf8(out, code_point);
    return;
  }
  UChar source[2];
  int32_t source_length = 0;
  if (code_point < 0x10000) {
    source[source_length++] = static_cast<UChar>(code_point);
  } else {
    // Splits the value into a surrogate pair. U+1F600 leaves 0xF600, giving 0xD83D and 0xDE00.
    const char32_t offset = code_point - 0x10000;
    source[source_length++] = static_cast<UChar>(0xD800 + (offset >> 10));
    source[source_length++] = static_cast<UChar>(0xDC00 + (offset & 0x3FF));
  }
  UChar lower[8];
  UErrorCode status = U_ZERO_ERROR;
  const int32_t lower_length = u_strToLower(lower, 8, source, source_length, "", &status);
  // A mapping that fails or does not fit the buffer leaves the character as it was.
  if (U_FAILURE(status) || lower_length > 8) {
    append_utf8(out, code_point);
    return;
  }
  for (int32_t i = 0; i < lower_length; ++i) {
    char32_t c = lower[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < lower_length) {
      // Joins a surrogate pair again, because append_utf8 would turn each half into U+FFFD.
      c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(lower[i + 1]) - 0xDC00);
      ++i;
    }
    append_utf8(out, c);
  }
}

// Hands ICU the whole text at once, so a final capital sigma can become ς here, unlike in
// append_lower.
std::string to_lower(std::string_view text) {
  if (is_ascii(text)) {
    std::string out(text);
    for (char& c : out) {
      if (c >= 'A' && c <= 'Z') {
        c = static_cast<char>(c - 'A' + 'a');
      }
    }
    return out;
  }
  // Repaired first, because the conversion to UTF-16 fails on malformed input.
  const std::string valid = to_valid_utf8(text);
  UErrorCode status = U_ZERO_ERROR;
  int32_t utf16_length = 0;
  u_strFromUTF8(nullptr, 0, &utf16_length, valid.data(), static_cast<int32_t>(valid.size()), &status);
  // The measuring call reports a buffer overflow by design. ICU functions do nothing when entered
  // with a failed status, so it is reset before the real call, here and below.
  status = U_ZERO_ERROR;
  std::vector<UChar> utf16(static_cast<std::size_t>(utf16_length) + 1);
  u_strFromUTF8(utf16.data(), static_cast<int32_t>(utf16.size()), &utf16_length, valid.data(),
                static_cast<int32_t>(valid.size()), &status);
  if (U_FAILURE(status)) {
    return valid;
  }
  status = U_ZERO_ERROR;
  // Measured anew, since lower-casing can change the number of UTF-16 units.
  const int32_t lower_length = u_strToLower(nullptr, 0, utf16.data(), utf16_length, "", &status);
  status = U_ZERO_ERROR;
  std::vector<UChar> lower(static_cast<std::size_t>(lower_length) + 1);
  u_strToLower(lower.data(), static_cast<int32_t>(lower.size()), utf16.data(), utf16_length, "", &status);
  if (U_FAILURE(status)) {
    return valid;
  }
  status = U_ZERO_ERROR;
  int32_t utf8_length = 0;
  u_strToUTF8(nullptr, 0, &utf8_length, lower.data(), lower_length, &status);
  status = U_ZERO_ERROR;
  std::string out(static_cast<std::size_t>(utf8_length), '\0');
  u_strToUTF8(out.data(), utf8_length + 1 > 0 ? utf8_length : 0, &utf8_length, lower.data(), lower_length, &status);
  // The string has room for the text but not for ICU's terminator, and the warning about that is
  // no failure.
  if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING) {
    return valid;
  }
  return out;
}

}  // namespace orlumi::unicode
