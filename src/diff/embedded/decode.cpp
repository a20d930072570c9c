/*
 * Turns a string literal of a host language into the text it denotes, while keeping track of the
 * file offsets the text came from. `decode` checks the node and picks a decoder by host and node
 * kind. The decoders for strings with escapes or expressions move through the file with `run`, the
 * start of text not yet emitted: they flush up to an escape or expression, emit its replacement,
 * move `run` past it and flush the tail before finishing. Embedded expressions become filler, as
 * their value is unknown. An empty optional means that the literal as a whole is not decoded.
 */
#include "diff/embedded/decode.h"

#include <cstdint>
#include <string>
#include <vector>

#include "code/code.h"
#include "common/utf8.h"
#include "common/utf8_decode.h"
#include "diff/embedded/detect.h"

namespace diff::embedded {

namespace {

using code::Language;

struct Span {
  std::size_t start;
  std::size_t end;
};

Span span_of(TSNode node) { return {ts_node_start_byte(node), ts_node_end_byte(node)}; }

std::string_view kind_of(TSNode node) { return ts_node_type(node); }

// Surrogates, 0xD800 to 0xDFFF, are code points but not characters, and UTF-8 has no valid
// encoding for them.
bool is_scalar(std::uint32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The value of `digits`, all hexadecimal and at most 8 of them.
std::optional<std::uint32_t> hex_value(std::string_view digits) {
  // Eight digits fill 32 bits exactly; a ninth would overflow `value`.
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : digits) {
    const int d = hex_digit(c);
    if (d < 0) return std::nullopt;
    // For "1F" the value goes from 0 to 1 and then to 1 * 16 + 15 = 31.
    value = value * 16 + static_cast<std::uint32_t>(d);
  }
  return value;
}

// Shared by several languages, so it knows more letters than some of them allow; callers exclude
// those first, such as 'a' and 'v' for JSON.
std::optional<char32_t> control_escape(char c) {
  switch (c) {
    case 'a': return U'\a';
    case 'b': return U'\b';
    case 'f': return U'\f';
    case 'n': return U'\n';
    case 'r': return U'\r';
    case 't': return U'\t';
    case 'v': return U'\v';
    default: return std::nullopt;
  }
}

// The first and last child of a kind.
std::optional<TSNode> child_of_kind(TSNode node, std::string_view kind, bool last = false) {
  std::optional<TSNode> found;
  for (TSNode child : code::children_of(node)) {
    if (kind_of(child) != kind) continue;
    found = child;
    // When the last match is wanted the scan runs on, and each later match replaces the earlier
    // one.
    if (!last) break;
  }
  return found;
}

// Scans the bytes itself instead of using child nodes, and gives up on the whole string at the
// first malformed escape.
std::optional<Decoded> decode_json(TSNode node, std::string_view file) {
  const auto [start, end] = span_of(node);
  // The length test comes first so that a lone quote cannot serve as both opening and closing
  // quote.
  if (end - start < 2 || file[start] != '"' || file[end - 1] != '"') return std::nullopt;
  const std::size_t stop = end - 1;
  Decoded d = Decoded::with_capacity(stop - start - 1);
  const auto hex4 = [&](std::size_t at) -> std::optional<std::uint32_t> {
    // Bounded by the closing quote, so a short escape at the end cannot take bytes from beyond the
    // string.
    if (at + 4 > stop) return std::nullopt;
    return hex_value(file.substr(at, 4));
  };
  std::size_t run = start + 1;
  for (std::size_t i = run; i < stop;) {
    if (file[i] != '\\') {
      ++i;
      continue;
    }
    d.push_verbatim(file, run, i);
    // A backslash as the last content byte has nothing to escape.
    if (i + 1 >= stop) return std::nullopt;
    const char e = file[i + 1];
    std::size_t length = 2;
    if (e == '"' || e == '/' || e == '\\') {
      d.push_char(static_cast<char32_t>(e), i);
    } else if (e != 'a' && e != 'v' && control_escape(e)) {
      d.push_char(*control_escape(e), i);
    } else if (e == 'u') {
      auto c = hex4(i + 2);
      // A low surrogate is valid only as the second half of a pair, which is consumed below
      // together with its high half.
      if (!c || (*c >= 0xDC00 && *c <= 0xDFFF)) return std::nullopt;
      length = 6;
      if (*c >= 0xD800 && *c <= 0xDBFF) {
        // A pair spans 12 bytes; testing the length first keeps the reads at i + 6 and i + 7
        // inside the string.
        if (i + 12 > stop || file[i + 6] != '\\' || file[i + 7] != 'u') return std::nullopt;
        const auto low = hex4(i + 8);
        if (!low || *low < 0xDC00 || *low > 0xDFFF) return std::nullopt;
        c = 0x10000 + ((*c - 0xD800) << 10) + (*low - 0xDC00);
        length = 12;
      }
      // The character is tied to the offset of its backslash, also when two escapes made it.
      d.push_char(static_cast<char32_t>(*c), i);
    } else {
      return std::nullopt;
    }
    i += length;
    run = i;
  }
  d.push_verbatim(file, run, stop);
  return std::move(d).finish(stop);
}

// Python escapes that denote no valid character stay as written.
void push_python_escape(Decoded& d, std::string_view file, Span at) {
  const std::string_view esc = file.substr(at.start, at.end - at.start);
  if (esc.size() < 2 || esc[0] != '\\') return d.push_verbatim(file, at.start, at.end);
  const char e = esc[1];
  // A backslash before a line break joins the lines and yields no text.
  if (e == '\n' || e == '\r') return;
  if (e == '"' || e == '\'' || e == '\\') return d.push_char(static_cast<char32_t>(e), at.start);
  if (auto c = control_escape(e); c && esc.size() == 2) return d.push_char(*c, at.start);
  // An escape whose length does not fit its letter skips this branch and ends as verbatim text, as
  // do letters not handled here.
  const std::size_t digits = e == 'x' ? 2 : e == 'u' ? 4 : e == 'U' ? 8 : 0;
  if (digits != 0 && esc.size() == digits + 2) {
    if (auto c = hex_value(esc.substr(2)); c && is_scalar(*c))
      return d.push_char(static_cast<char32_t>(*c), at.start);
  }
  // One to three octal digits: \101 gives 1 * 64 + 0 * 8 + 1 = 65, 'A'. The largest, \777, is 511,
  // far below the surrogates, so no scalar check is needed.
  if (e >= '0' && e <= '7' && esc.size() <= 4) {
    std::uint32_t value = 0;
    bool octal = true;
    for (char c : esc.substr(1)) {
      octal = octal && c >= '0' && c <= '7';
      value = value * 8 + static_cast<std::uint32_t>(c - '0');
    }
    if (octal) return d.push_char(static_cast<char32_t>(value), at.start);
  }
  d.push_verbatim(file, at.start, at.end);
}

// Interpolations, and escapes unless raw, in file order; an
// interpolation's inside is not searched.
void collect_python_specials(TSNode node, bool raw, std::vector<TSNode>& out) {
  for (TSNode child : code::children_of(node)) {
    const std::string_view kind = kind_of(child);
    if (kind == "interpolation" || (!raw && (kind == "escape_sequence" || kind == "escape_interpolation"))) {
      out.push_back(child);
    } else if (kind != "string_start" && kind != "string_end") {
      // Escapes may sit below an intermediate node. Visiting a node's children in order keeps
      // `out` sorted by position, which the forward-moving `run` in decode_python relies on.
      collect_python_specials(child, raw, out);
    }
  }
}

std::optional<Decoded> decode_python(TSNode node, std::string_view file) {
  const auto open = child_of_kind(node, "string_start");
  const auto close = child_of_kind(node, "string_end", true);
  if (!open || !close) return std::nullopt;
  // The opening token holds the prefix letters as well as the quotes; lowering its case lets R and
  // B count like r and b.
  std::string prefix(file.substr(ts_node_start_byte(*open), ts_node_end_byte(*open) - ts_node_start_byte(*open)));
  for (char& c : prefix) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  // A bytes literal denotes bytes, not text, so it is refused.
  if (prefix.find('b') != std::string::npos) return std::nullopt;
  const bool raw = prefix.find('r') != std::string::npos;
  const std::size_t start = ts_node_end_byte(*open), stop = ts_node_start_byte(*close);
  // Offsets are unsigned, so `stop - start` would wrap to a huge capacity if the order were
  // reversed.
  if (stop < start) return std::nullopt;

  std::vector<TSNode> specials;
  collect_python_specials(node, raw, specials);
  Decoded d = Decoded::with_capacity(stop - start);
  std::size_t run = start;
  for (TSNode special : specials) {
    const Span at = span_of(special);
    // Skips a node that overlaps text already emitted or reaches past the closing quotes, so that
    // `run` only moves forward.
    if (at.start < run || at.end > stop) continue;
    d.push_verbatim(file, run, at.start);
    const std::string_view kind = kind_of(special);
    if (kind == "interpolation") {
      d.push_filler(at.start, at.end);
    } else if (kind == "escape_interpolation") {
      // A doubled brace stands for one: the first byte is emitted and the second is passed over
      // when `run` moves to the node's end.
      d.push_char(static_cast<char32_t>(file[at.start]), at.start);
    } else {
      push_python_escape(d, file, at);
    }
    run = at.end;
  }
  d.push_verbatim(file, run, stop);
  return std::move(d).finish(stop);
}

// Backslash escapes of double-quoted shell text between expansions.
void push_shell_text(Decoded& d, std::string_view file, std::size_t start, std::size_t end) {
  std::size_t run = start;
  // Stops one byte early because an escape needs a following byte; a final backslash is emitted by
  // the closing flush.
  for (std::size_t i = start; i + 1 < end; ++i) {
    if (file[i] != '\\') continue;
    const char next = file[i + 1];
    // Inside double quotes the shell gives a backslash meaning only before these five. Before
    // others it is an ordinary character, so \t stays two characters.
    if (next != '\n' && next != '"' && next != '$' && next != '\\' && next != '`') continue;
    d.push_verbatim(file, run, i);
    if (next != '\n') d.push_char(static_cast<char32_t>(next), i);
    // Moves `i` onto the escaped character and `run` just after it. In \\" the second backslash is
    // thereby used up and cannot escape the quote.
    run = ++i + 1;
  }
  d.push_verbatim(file, run, end);
}

std::optional<Decoded> decode_shell_string(TSNode node, std::string_view file) {
  const auto [start, end] = span_of(node);
  if (end - start < 2 || file[start] != '"' || file[end - 1] != '"') return std::nullopt;
  const std::size_t stop = end - 1;
  Decoded d = Decoded::with_capacity(stop - start - 1);
  std::size_t run = start + 1;
  for (TSNode child : code::children_of(node)) {
    // Quote tokens and plain content are passed over, which leaves their text to push_shell_text;
    // other named children are expansions and become filler.
    if (!ts_node_is_named(child) || kind_of(child) == "string_content") continue;
    const Span at = span_of(child);
    if (at.start < run || at.end > stop) continue;
    push_shell_text(d, file, run, at.start);
    d.push_filler(at.start, at.end);
    run = at.end;
  }
  push_shell_text(d, file, run, stop);
  return std::move(d).finish(stop);
}

// For strings without escapes: what lies between the quotes is already the text.
std::optional<Decoded> decode_quoted_verbatim(TSNode node, std::string_view file, char quote) {
  const auto [start, end] = span_of(node);
  if (end - start < 2 || file[start] != quote || file[end - 1] != quote) return std::nullopt;
  Decoded d = Decoded::with_capacity(end - start - 2);
  d.push_verbatim(file, start + 1, end - 1);
  return std::move(d).finish(end - 1);
}

// Tabs do not count, since YAML allows only spaces as indentation.
std::size_t leading_spaces(std::string_view line) {
  std::size_t n = 0;
  while (n < line.size() && line[n] == ' ') ++n;
  return n;
}

// A line of a block scalar with its `${{ ... }}` expressions as filler.
void push_yaml_line(Decoded& d, std::string_view file, std::size_t start, std::size_t end) {
  const std::string_view line = file.substr(start, end - start);
  std::size_t run = 0;
  // Positions here are relative to the line. In "a ${{ x }} b" `open` is 2 and `close` is 8, so
  // bytes 2 to 10 become filler and the search resumes at 10. Without a closing "}}" on the same
  // line the rest stays verbatim.
  for (std::size_t open = line.find("${{"); open != std::string_view::npos; open = line.find("${{", run)) {
    const std::size_t close = line.find("}}", open + 3);
    if (close == std::string_view::npos) break;
    d.push_verbatim(file, start + run, start + open);
    d.push_filler(start + open, start + close + 2);
    run = close + 2;
  }
  d.push_verbatim(file, start + run, end);
}

std::optional<Decoded> decode_block_scalar(TSNode node, std::string_view file) {
  const auto [start, end] = span_of(node);
  // The first line holds the block indicator and is skipped; a scalar without a line break has no
  // content lines.
  const std::size_t header_end = file.substr(start, end - start).find('\n');
  if (header_end == std::string_view::npos) return std::nullopt;
  std::vector<Span> lines;
  for (std::size_t at = start + header_end + 1;;) {
    const std::size_t lf = file.substr(at, end - at).find('\n');
    if (lf == std::string_view::npos) {
      // The last line has no line feed of its own and is empty when the node ends right after one.
      lines.push_back({at, end});
      break;
    }
    lines.push_back({at, at + lf});
    at += lf + 1;
  }
  std::optional<std::size_t> indent;
  for (const Span& line : lines) {
    const std::string_view text = file.substr(line.start, line.end - line.start);
    if (!common::is_non_blank(text)) continue;
    const std::size_t n = leading_spaces(text);
    // The smallest indent of the non-blank lines is the block's: with lines indented by 2 and 4, 2
    // is cut from both and the second keeps 2 spaces. Blank lines are ignored, as they may be
    // shorter.
    indent = indent ? std::min(*indent, n) : n;
  }
  if (!indent) return std::nullopt;

  Decoded d = Decoded::with_capacity(end - start);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const Span& line = lines[k];
    // Emits the line feed that ended the previous line from its own position, so the offsets stay
    // exact across the removed indentation.
    if (k > 0) d.push_verbatim(file, line.start - 1, line.start);
    // A blank line with fewer spaces than the indent loses just the ones it has, which keeps the
    // start within the line.
    const std::size_t cut = std::min(leading_spaces(file.substr(line.start, line.end - line.start)), *indent);
    push_yaml_line(d, file, line.start + cut, line.end);
  }
  // Drops one final line feed. `text` and `map` run in parallel and must shrink together; the
  // offset of the removed byte becomes the end.
  if (!d.text.empty() && d.text.back() == '\n') {
    const std::size_t lf = d.map.back();
    d.text.pop_back();
    d.map.pop_back();
    return std::move(d).finish(lf);
  }
  return std::move(d).finish(end);
}

std::optional<Decoded> decode_template(TSNode node, std::string_view file) {
  const auto [start, end] = span_of(node);
  if (end - start < 2 || file[start] != '`' || file[end - 1] != '`') return std::nullopt;
  const std::size_t stop = end - 1;
  Decoded d = Decoded::with_capacity(stop - start - 1);
  std::size_t run = start + 1;
  for (TSNode child : code::children_of(node)) {
    const std::string_view kind = kind_of(child);
    if (kind != "template_substitution" && kind != "escape_sequence") continue;
    const Span at = span_of(child);
    if (at.start < run || at.end > stop) continue;
    d.push_verbatim(file, run, at.start);
    run = at.end;
    if (kind == "template_substitution") {
      d.push_filler(at.start, at.end);
      continue;
    }
    // A node too short to hold an escaped character gets '\0', which matches no case below and is
    // kept verbatim.
    const char e = at.end - at.start >= 2 ? file[at.start + 1] : '\0';
    if (e == '"' || e == '$' || e == '\'' || e == '\\' || e == '`') {
      d.push_char(static_cast<char32_t>(e), at.start);
    } else if (e == 'n' || e == 'r' || e == 't') {
      d.push_char(*control_escape(e), at.start);
    } else {
      d.push_verbatim(file, at.start, at.end);
    }
  }
  d.push_verbatim(file, run, stop);
  return std::move(d).finish(stop);
}

// One escape of a quoted script string.
void push_script_escape(Decoded& d, std::string_view file, Span at) {
  const std::string_view esc = file.substr(at.start, at.end - at.start);
  if (esc.size() < 2 || esc[0] != '\\') return d.push_verbatim(file, at.start, at.end);
  // Decodes a whole code point after the backslash, because the escaped character may take several
  // bytes.
  const common::Decoded next = common::decode_utf8(esc, 1);
  const char e = esc[1];
  // Line continuations yield no text; besides the ASCII line breaks the language counts U+2028 and
  // U+2029 as line terminators.
  if (e == '\n' || e == '\r' || next.code_point == 0x2028 || next.code_point == 0x2029) return;
  // Only the exact two-byte form is a null character; with more digits it falls through and stays
  // as written.
  if (esc == "\\0") return d.push_char(U'\0', at.start);
  // \a has no special meaning in these languages, so it is kept from the shared table and ends as
  // verbatim text.
  if (e != 'a' && esc.size() == 2) {
    if (auto c = control_escape(e)) return d.push_char(*c, at.start);
  }
  std::optional<std::uint32_t> value;
  if (e == 'u' && esc.size() == 6) value = hex_value(esc.substr(2));
  if (e == 'u' && esc.size() > 4 && esc[2] == '{' && esc.back() == '}')
    value = hex_value(esc.substr(3, esc.size() - 4));
  if (e == 'x' && esc.size() == 4) value = hex_value(esc.substr(2));
  if (e == 'u' || e == 'x') {
    if (value && is_scalar(*value)) return d.push_char(static_cast<char32_t>(*value), at.start);
    return d.push_verbatim(file, at.start, at.end);
  }
  // Letters and digits without a known escape keep their backslash; other characters, such as a
  // quote, lose it.
  const bool ascii_alnum = (e >= 'a' && e <= 'z') || (e >= 'A' && e <= 'Z') || (e >= '0' && e <= '9');
  if (ascii_alnum || !next.valid) return d.push_verbatim(file, at.start, at.end);
  d.push_char(next.code_point, at.start);
  d.push_verbatim(file, at.start + 1 + next.length, at.end);
}

std::optional<Decoded> decode_script_string(TSNode node, std::string_view file) {
  const auto [start, end] = span_of(node);
  if (end - start < 2) return std::nullopt;
  const char quote = file[start];
  if ((quote != '"' && quote != '\'') || file[end - 1] != quote) return std::nullopt;
  const std::size_t stop = end - 1;
  Decoded d = Decoded::with_capacity(stop - start - 1);
  std::size_t run = start + 1;
  for (TSNode child : code::children_of(node)) {
    if (kind_of(child) != "escape_sequence") continue;
    const Span at = span_of(child);
    // The same guard as in the other decoders: `run` must not move backwards or pass the closing
    // quote.
    if (at.start < run || at.end > stop) continue;
    d.push_verbatim(file, run, at.start);
    push_script_escape(d, file, at);
    run = at.end;
  }
  d.push_verbatim(file, run, stop);
  return std::move(d).finish(stop);
}

// Returns bytes, not characters, so the result can be used directly as an offset into the line.
std::size_t leading_white_space(std::string_view line) {
  std::size_t n = 0;
  while (n < line.size()) {
    const common::Decoded c = common::decode_utf8(line, n);
    if (!common::is_white_space(c.code_point)) break;
    n += c.length;
  }
  return n;
}

std::optional<Decoded> decode_raw_string(TSNode node, std::string_view file) {
  const auto open = child_of_kind(node, "raw_string_start");
  const auto close = child_of_kind(node, "raw_string_end", true);
  if (!open || !close) return std::nullopt;
  const std::size_t start = ts_node_end_byte(*open), stop = ts_node_start_byte(*close);
  if (stop < start) return std::nullopt;
  const std::string_view content = file.substr(start, stop - start);
  const std::size_t first = content.find('\n');
  // The single-line form has neither escapes nor indentation to remove.
  if (first == std::string_view::npos) {
    Decoded d = Decoded::with_capacity(content.size());
    d.push_verbatim(file, start, stop);
    return std::move(d).finish(stop);
  }
  const std::size_t last = content.rfind('\n');
  const std::string_view closing = content.substr(last + 1);
  // In the multi-line form the closing quotes stand alone after white space, which sets the
  // indentation to strip. A single line break means there is no content line between the
  // delimiters.
  if (!common::is_all_white_space(closing) || first == last) return std::nullopt;

  Decoded d = Decoded::with_capacity(content.size());
  // For "\n  a\n  b\n  " `first` is 0, `last` is 8 and `closing` is two spaces. The lines at 1 and
  // 5 lose two bytes each, giving "a\nb". As `at` does not exceed `last`, the search for a line
  // feed succeeds.
  for (std::size_t at = first + 1; at <= last;) {
    const std::size_t lf = content.find('\n', at);
    if (at != first + 1) d.push_verbatim(file, start + at - 1, start + at);
    const std::string_view line = content.substr(at, lf - at);
    // A line that lacks the closing indentation, such as a short blank one, loses its own leading
    // white space instead.
    const std::size_t cut = line.starts_with(closing) ? closing.size() : leading_white_space(line);
    d.push_verbatim(file, start + at + cut, start + lf);
    at = lf + 1;
  }
  // The line break before the closing quotes is not content, so the text ends at its offset.
  return std::move(d).finish(start + last);
}

}  // namespace

std::optional<Decoded> decode(Language host, TSNode node, std::string_view text) {
  // The decoders index `text` with the node's offsets, so a node reaching past its end is refused
  // before any of them runs.
  if (!is_host_string(host, node) || ts_node_end_byte(node) > text.size()) return std::nullopt;
  const std::string_view kind = kind_of(node);
  switch (host) {
    case Language::CSharp: return decode_raw_string(node, text);
    case Language::JSON: return decode_json(node, text);
    case Language::Python: return decode_python(node, text);
    case Language::ShellScript:
      // Single-quoted shell strings take no escapes or expansions; other host strings of the shell
      // go to the double-quote decoder, which checks the quotes itself.
      return kind == "raw_string" ? decode_quoted_verbatim(node, text, '\'') : decode_shell_string(node, text);
    case Language::YAML: return decode_block_scalar(node, text);
    case Language::JavaScript:
    case Language::TSX:
    case Language::TypeScript:
      return kind == "template_string" ? decode_template(node, text) : decode_script_string(node, text);
    default: return std::nullopt;
  }
}

}  // namespace diff::embedded
