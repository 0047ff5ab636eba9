// The span pass of the HTML renderer: one greedy left-to-right scan per block.
// A construct is rendered as soon as its closing marker (always the nearest one)
// is found; there is no backtracking.
#include "orlumi/core/render.hpp"

#include <array>

#include "destination_reader.hpp"
#include "finder.hpp"
#include "render_append.hpp"
#include "orlumi/core/byte_scan.hpp"
#include "lines.hpp"
#include "orlumi/core/unicode.hpp"

namespace orlumi::core::render {

namespace {

// Emphasis, links and strikethrough render their content again. A note built to
// nest deeper than this has its innermost content shown as escaped text.
constexpr int kMaxInlineDepth = 48;

// The bytes at which `InlineScanner::run` may do something other than copy:
// the starts of constructs, emphasis markers, line feeds and escaped characters.
constexpr std::array<bool, 256> kMarkup = [] {
  std::array<bool, 256> markup{};
  for (const char c : std::string_view("!$<[\\`*~\n&>_")) {
    markup[static_cast<unsigned char>(c)] = true;
  }
  return markup;
}();

void append_escaped(std::string& out, std::string_view text, bool attribute) {
  namespace scan = unicode::scan;
  const scan::Bytes16 quote = attribute ? scan::splat16('"') : scan::splat16('&');
  const char* p = text.data();
  const char* const end = p + text.size();
  const char* plain = p;
  while (p < end) {
    p = scan::skip_plain(p, end, [&quote](scan::Bytes16 bytes) {
      return (bytes == scan::splat16('&')) | (bytes == scan::splat16('<')) | (bytes == scan::splat16('>')) |
             (bytes == quote);
    });
    if (p == end) {
      break;
    }
    const char* replacement = nullptr;
    switch (*p) {
      case '&': replacement = "&amp;"; break;
      case '<': replacement = "&lt;"; break;
      case '>': replacement = "&gt;"; break;
      case '"': replacement = attribute ? "&quot;" : nullptr; break;
      default: break;
    }
    if (replacement != nullptr) {
      out.append(plain, p);
      out += replacement;
      plain = p + 1;
    }
    ++p;
  }
  out.append(plain, end);
}

// A link's bracket text, where it points and its end.
struct Target {
  std::string_view text;
  links::Destination destination;
};

// The inline link at p given the first "]" after it: that "]" must be followed by
// "(" and a destination that a ")" closes.
std::optional<Target> link_after(std::string_view text, std::size_t p, std::size_t close,
                                 detail::DestinationReader& destinations) {
  if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != '(') {
    return std::nullopt;
  }
  if (auto destination = destinations.read(close + 1)) {
    return Target{text.substr(p + 1, close - p - 1), *destination};
  }
  return std::nullopt;
}

// `is_autolink` given what the candidate holds.
bool is_autolink_with(std::string_view candidate, const detail::RangeFacts& facts) {
  if (candidate.empty() || facts.white_space) {
    return false;
  }
  if (candidate.starts_with("http://") || candidate.starts_with("https://") || candidate.starts_with("mailto:")) {
    return true;
  }
  return facts.at && facts.dot && !facts.colon;
}

class InlineScanner {
 public:
  InlineScanner(std::string_view text, const RefMap& references, int depth)
      : m_text(text),
        m_references(references),
        m_depth(depth),
        m_close_bracket(text, "]"),
        m_close_label(text, "]"),
        m_destinations(text),
        m_double_dollar(text, "$$"),
        m_dollar(text, "$"),
        m_greater(text, ">"),
        m_backtick(text, "`"),
        m_strong(text, "**"),
        m_strike(text, "~~"),
        m_star(text, "*"),
        m_underscore(text, "_"),
        m_autolink_facts(text),
        m_open_in_text(text, "["),
        m_open_in_label(text, "[") {}

  // Renders the text at the end of `out`; what `out` held before stays as it is.
  void run(std::string& out) {
    m_base = out.size();
    std::size_t i = 0;
    while (i < m_text.size()) {
      const char c = m_text[i];
      if (!kMarkup[static_cast<unsigned char>(c)]) {
        // A run of plain text is copied as it stands (no markup byte is ever
        // part of a UTF-8 sequence, so the run ends on a character boundary).
        std::size_t end = i + 1;
        while (end < m_text.size() && !kMarkup[static_cast<unsigned char>(m_text[end])]) {
          ++end;
        }
        out.append(m_text, i, end - i);
        i = end;
        continue;
      }
      std::size_t next = std::string_view::npos;
      switch (c) {
        case '!': next = image(i, out); break;
        case '$': next = math(i, out); break;
        case '<': next = autolink(i, out); break;
        case '[': next = link(i, out); break;
        case '\\': next = escape(i, out); break;
        case '`': next = code(i, out); break;
        default: break;
      }
      i = next != std::string_view::npos ? next : other(i, out);
    }
  }

 private:
  // Renders the content of a construct at the end of `out`.
  void nested(std::string_view text, std::string& out) const {
    if (m_depth + 1 >= kMaxInlineDepth) {
      append_escaped(out, text, false);
      return;
    }
    InlineScanner(text, m_references, m_depth + 1).run(out);
  }

  // The destination of a label. Many "[" can share one closing "]" and so ask for
  // the same label again and again: the last answer is remembered, and a label
  // holding "[" (which no definition has) is refused without lower-casing it, so
  // that a line of brackets costs linear time, not quadratic.
  const std::string* lookup(std::string_view label, detail::Finder& open_bracket) {
    const auto from = static_cast<std::size_t>(label.data() - m_text.data());
    if (open_bracket.find(from) < from + label.size()) {
      return nullptr;
    }
    if (label.data() != m_last_label.data() || label.size() != m_last_label.size()) {
      const auto found = m_references.find(unicode::to_lower(label));
      m_last_label = label;
      m_last_destination = found == m_references.end() ? nullptr : &found->second;
    }
    return m_last_destination;
  }

  std::optional<Target> inline_link(std::size_t p) {
    return link_after(m_text, p, m_close_bracket.find(p + 1), m_destinations);
  }

  // "[text][label]", "[text][]" or "[text]" at p: the text, the label and the end; nothing
  // when a bracket is missing or the text is empty.
  struct Reference {
    std::string_view text;
    std::string_view label;
    std::size_t end = 0;
    bool label_is_text = true;  ///< "[text][]" or "[text]"
  };
  std::optional<Reference> reference(std::size_t p) {
    const std::size_t close = m_close_bracket.find(p + 1);
    if (close == std::string_view::npos || close == p + 1) {
      return std::nullopt;
    }
    Reference found{m_text.substr(p + 1, close - p - 1), {}, close + 1};
    found.label = found.text;
    if (close + 1 < m_text.size() && m_text[close + 1] == '[') {
      const std::size_t label_end = m_close_label.find(close + 2);
      if (label_end == std::string_view::npos) {
        return std::nullopt;
      }
      if (label_end > close + 2) {
        found.label = m_text.substr(close + 2, label_end - close - 2);
        found.label_is_text = false;
      }
      found.end = label_end + 1;
    }
    return found;
  }

  // An inline link at p, or a reference link whose label is defined; nothing otherwise.
  std::optional<Target> target(std::size_t p) {
    if (auto parsed = inline_link(p)) {
      return parsed;
    }
    if (auto found = reference(p)) {
      // Texts and written labels each start further on with every call: one finder each.
      if (const std::string* destination =
              lookup(found->label, found->label_is_text ? m_open_in_text : m_open_in_label)) {
        return Target{found->text, {*destination, false, found->end}};
      }
    }
    return std::nullopt;
  }

  // The destination as an attribute value.
  static void append_destination(std::string& out, const links::Destination& destination) {
    if (destination.bracketed) {
      append_escaped(out, destination.text(), true);
    } else {
      append_escaped(out, destination.written, true);
    }
  }

  std::size_t image(std::size_t i, std::string& out) {
    if (i + 1 >= m_text.size() || m_text[i + 1] != '[') {
      return std::string_view::npos;
    }
    const std::optional<Target> found = target(i + 1);
    if (!found) {
      return std::string_view::npos;
    }
    out += "<img alt=\"";
    append_escaped(out, found->text, true);
    out += "\" src=\"";
    append_destination(out, found->destination);
    out += "\" />";
    return found->destination.end;
  }

  std::size_t link(std::size_t i, std::string& out) {
    const std::optional<Target> found = target(i);
    if (!found) {
      return std::string_view::npos;
    }
    out += "<a href=\"";
    append_destination(out, found->destination);
    out += "\">";
    nested(found->text, out);
    out += "</a>";
    return found->destination.end;
  }

  std::size_t math(std::size_t i, std::string& out) {
    if (m_text.substr(i).starts_with("$$")) {
      const std::size_t close = m_double_dollar.find(i + 2);
      if (close == std::string_view::npos) {
        return std::string_view::npos;
      }
      out += "<span class=\"math-block\">";
      append_escaped(out, m_text.substr(i + 2, close - i - 2), false);
      out += "</span>";
      return close + 2;
    }
    const std::size_t close = m_dollar.find(i + 1);
    if (close == std::string_view::npos || close == i + 1 || m_text[i + 1] == ' ' || m_text[close - 1] == ' ') {
      return std::string_view::npos;
    }
    out += "<span class=\"math-inline\">";
    append_escaped(out, m_text.substr(i + 1, close - i - 1), false);
    out += "</span>";
    return close + 1;
  }

  std::size_t autolink(std::size_t i, std::string& out) {
    const std::size_t close = m_greater.find(i + 1);
    if (close == std::string_view::npos) {
      return std::string_view::npos;
    }
    const std::string_view candidate = m_text.substr(i + 1, close - i - 1);
    const detail::RangeFacts facts = m_autolink_facts.facts(i + 1, close);
    if (!is_autolink_with(candidate, facts)) {
      return std::string_view::npos;
    }
    const bool mail = facts.at && !facts.colon;
    out += "<a href=\"";
    if (mail) {
      out += "mailto:";
    }
    append_escaped(out, candidate, true);
    out += "\">";
    append_escaped(out, candidate, false);
    out += "</a>";
    return close + 1;
  }

  std::size_t escape(std::size_t i, std::string& out) {
    if (i + 1 >= m_text.size()) {
      return std::string_view::npos;
    }
    const char next = m_text[i + 1];
    if (next == '\n') {
      out += "<br>\n";
      return i + 2;
    }
    if (!detail::is_ascii_punctuation(next)) {
      return std::string_view::npos;
    }
    append_escaped(out, m_text.substr(i + 1, 1), false);
    return i + 2;
  }

  std::size_t code(std::size_t i, std::string& out) {
    const std::size_t close = m_backtick.find(i + 1);
    if (close == std::string_view::npos) {
      return std::string_view::npos;
    }
    out += "<code>";
    append_escaped(out, m_text.substr(i + 1, close - i - 1), false);
    out += "</code>";
    return close + 1;
  }

  // Every other character, and the fall-back of the constructs above.
  std::size_t other(std::size_t i, std::string& out) {
    const char c = m_text[i];
    if (c == '*' || c == '~') {
      detail::Finder& pair = c == '*' ? m_strong : m_strike;
      if (i + 1 < m_text.size() && m_text[i + 1] == c) {
        const std::size_t close = pair.find(i + 2);
        if (close != std::string_view::npos) {
          out += c == '*' ? "<strong>" : "<del>";
          nested(m_text.substr(i + 2, close - i - 2), out);
          out += c == '*' ? "</strong>" : "</del>";
          return close + 2;
        }
      }
    }
    switch (c) {
      case '\n': {
        // Only this scanner's own output counts: a construct's content starts afresh.
        std::size_t spaces = 0;
        while (spaces < out.size() - m_base && out[out.size() - 1 - spaces] == ' ') {
          ++spaces;
        }
        if (spaces >= 2) {
          out.resize(out.size() - spaces);
          out += "<br>\n";
        } else {
          out += '\n';
        }
        return i + 1;
      }
      case '&': out += "&amp;"; return i + 1;
      case '<': out += "&lt;"; return i + 1;
      case '>': out += "&gt;"; return i + 1;
      case '*':
      case '_': {
        const std::size_t close = (c == '*' ? m_star : m_underscore).find(i + 1);
        if (close != std::string_view::npos && close > i + 1) {
          out += "<em>";
          nested(m_text.substr(i + 1, close - i - 1), out);
          out += "</em>";
          return close + 1;
        }
        out += c;
        return i + 1;
      }
      default: break;
    }
    const std::size_t length = detail::char_length(m_text, i);
    out.append(m_text, i, length);
    return i + length;
  }

  std::string_view m_text;
  const RefMap& m_references;
  int m_depth;
  std::size_t m_base = 0;  ///< where this scanner's output starts in `out`
  detail::Finder m_close_bracket;
  detail::Finder m_close_label;
  detail::DestinationReader m_destinations;
  detail::Finder m_double_dollar;
  detail::Finder m_dollar;
  detail::Finder m_greater;
  detail::Finder m_backtick;
  detail::Finder m_strong;
  detail::Finder m_strike;
  detail::Finder m_star;
  detail::Finder m_underscore;
  detail::RangeFactsFinder m_autolink_facts;
  detail::Finder m_open_in_text;
  detail::Finder m_open_in_label;
  std::string_view m_last_label;
  const std::string* m_last_destination = nullptr;
};

}  // namespace

std::string esc(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  append_escaped(out, text, false);
  return out;
}

std::string esc_attr(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  append_escaped(out, text, true);
  return out;
}

void append_esc(std::string& out, std::string_view text) { append_escaped(out, text, false); }

void append_esc_attr(std::string& out, std::string_view text) { append_escaped(out, text, true); }

bool is_autolink(std::string_view candidate) {
  return is_autolink_with(candidate, detail::RangeFactsFinder(candidate).facts(0, candidate.size()));
}

std::optional<ParsedLink> parse_link(std::string_view text, std::size_t position) {
  detail::DestinationReader destinations(text);
  const std::optional<Target> found = link_after(text, position, text.find(']', position + 1), destinations);
  if (!found) {
    return std::nullopt;
  }
  return ParsedLink{found->text, found->destination.text(), found->destination.end};
}

std::string render_inline(std::string_view text, const RefMap& references) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  InlineScanner(text, references, 0).run(out);
  return out;
}

void append_inline(std::string& out, std::string_view text, const RefMap& references) {
  InlineScanner(text, references, 0).run(out);
}

}  // namespace orlumi::core::render
