/*
 * Turns one line of rg's JSON output into a message of views, through read_usual_line or, when
 * that declines, through a general walk with a JsonReader. The general walk takes the variant from
 * "type" and hands "data" to that variant's reader, which fills the parser's one message_ in
 * place. The readers go through their objects with read_object, note which members they met and
 * report missing ones after the closing brace. Texts stay views into the line where they can and
 * otherwise go to strings the parser keeps, so a result needs both line and parser alive and is
 * overwritten by the next parse. owned() copies it free of both.
 */
#include "rg/de/parse.h"

#include <fmt/format.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "rg/de/json_reader.h"
#include "rg/de/usual_line.h"

namespace rg::de {
namespace {

using common::fail;
using common::Result;

// The index is the message kind: read_type returns it, and read_kind casts it to MessageKind and
// switches on it. "match" gives 2, for instance, so the order here, in the enum and in that switch
// must agree.
constexpr std::array<std::string_view, 5> kKinds = {"begin", "end", "match", "context", "summary"};

// Gives a failed Result<void>; callers that return another Result type take its .error() and wrap
// it again. The position is wherever the reader stands at the call.
Result<void> duplicate(JsonReader& r, std::string_view field) {
  return fail(r.error(fmt::format("duplicate field `{}`", field)));
}
// Called once the object has been walked, so the position named is behind its closing brace.
Result<void> missing(JsonReader& r, std::string_view field) {
  return fail(r.error(fmt::format("missing field `{}`", field)));
}

// Walks an object's members, handing each name to `member`, which consumes
// the value. A value that is no object fails with `expecting`.
template <class F>
Result<void> read_object(JsonReader& r, std::string_view expecting, F&& member) {
  // peek leaves the '{' in place, because the first next_key call consumes it.
  if (r.peek() != '{') return fail(r.invalid_type(expecting));
  std::string_view key;
  for (bool first = true;; first = false) {
    auto more = r.next_key(first, key);
    if (!more) return fail(std::move(more.error()));
    if (!*more) return {};
    // `member` must consume exactly one value, since next_key goes on from where it leaves the
    // reader. Its first failure ends the walk.
    auto done = member(key);
    if (!done) return done;
  }
}

// Marks `bit` seen, refusing a second occurrence.
Result<void> once(JsonReader& r, std::uint32_t& seen, std::uint32_t bit, std::string_view field) {
  // `seen` belongs to one object, and its bits are tested again after the walk to find missing
  // members, so a member needs a bit of its own.
  if (seen & bit) return duplicate(r, field);
  seen |= bit;
  return {};
}

// Returns a copy, because the view from read_string lasts only until the reader's next call.
Result<std::string> read_text(JsonReader& r) {
  if (r.peek() != '"') return fail(r.invalid_type("a string"));
  auto s = r.read_string();
  if (!s) return fail(std::move(s.error()));
  return std::string(*s);
}

Result<std::optional<std::uint64_t>> read_optional_u64(JsonReader& r) {
  auto null = r.take_null();
  if (!null) return fail(std::move(null.error()));
  // Null is a success holding an empty optional, distinct from a failed Result.
  if (*null) return std::optional<std::uint64_t>();
  auto v = r.read_u64();
  if (!v) return fail(std::move(v.error()));
  return std::optional<std::uint64_t>(*v);
}

// What a message's readers share: the reader of the line, and where texts
// are kept.
struct Input {
  JsonReader& r;
  MessageParser& parser;
  // Must be the same buffer that `r` reads: keep() compares addresses with it to tell whether a
  // text can stay a view.
  std::string_view line;
};

// Tried as text, then as Base64; either needs exactly one string member.
Result<DataView> read_arbitrary(Input& in) {
  JsonReader& r = in.r;
  // The wrong value is skipped first, so a syntax error inside it is reported rather than the
  // variant error, which then names the position behind the value.
  if (r.peek() != '{') {
    auto skipped = r.skip_value();
    if (!skipped) return fail(std::move(skipped.error()));
    return fail(r.error("data did not match any variant of untagged enum ArbitraryData"));
  }
  std::string_view text, bytes;
  // Repeats and wrong types do not fail at once; they only rule out their own variant. With
  // {"text":"a","text":"b","bytes":"YQ=="} text_count ends at 2, so the result is the Base64
  // value.
  int text_count = 0, bytes_count = 0;
  bool text_ok = true, bytes_ok = true;
  auto walked = read_object(r, "", [&](std::string_view key) -> Result<void> {
    bool is_text = key == "text";
    bool is_bytes = !is_text && key == "bytes";
    if (!is_text && !is_bytes) return r.skip_value();
    int& count = is_text ? text_count : bytes_count;
    bool& ok = is_text ? text_ok : bytes_ok;
    // Counted before the type check, so a "text" that is no string also uses up the one allowed
    // occurrence.
    ++count;
    if (r.peek() != '"') {
      ok = false;
      return r.skip_value();
    }
    // The view ends with the next read, and more members may follow, so the text goes through
    // keep() before it is stored.
    auto s = r.read_string();
    if (!s) return fail(std::move(s.error()));
    (is_text ? text : bytes) = in.parser.keep(in.line, *s);
    return {};
  });
  if (!walked) return fail(std::move(walked.error()));
  // Text wins when both members are usable. Base64 is not decoded here, so malformed Base64 passes
  // this point and shows only in to_vec().
  if (text_count == 1 && text_ok) return DataView(ArbitraryData::Kind::Text, text);
  if (bytes_count == 1 && bytes_ok) return DataView(ArbitraryData::Kind::Base64, bytes);
  return fail(r.error("data did not match any variant of untagged enum ArbitraryData"));
}

// Requires all three members, in any order, and skips unknown ones. Bits 1, 2 and 4 stand for
// "secs", "nanos" and "human", and the first one absent in that order is the one reported.
Result<Duration> read_duration(JsonReader& r) {
  Duration d;
  std::uint32_t seen = 0;
  auto walked = read_object(r, "struct Duration", [&](std::string_view key) -> Result<void> {
    if (key == "secs" || key == "nanos") {
      bool secs = key == "secs";
      auto o = once(r, seen, secs ? 1 : 2, key);
      if (!o) return o;
      auto v = r.read_u64();
      if (!v) return fail(std::move(v.error()));
      (secs ? d.secs : d.nanos) = *v;
      return {};
    }
    if (key == "human") {
      auto o = once(r, seen, 4, key);
      if (!o) return o;
      auto t = read_text(r);
      if (!t) return fail(std::move(t.error()));
      d.human = std::move(*t);
      return {};
    }
    return r.skip_value();
  });
  if (!walked) return fail(std::move(walked.error()));
  if (!(seen & 1)) return fail(missing(r, "secs").error());
  if (!(seen & 2)) return fail(missing(r, "nanos").error());
  if (!(seen & 4)) return fail(missing(r, "human").error());
  return d;
}

Result<Stats> read_stats(JsonReader& r) {
  Stats s;
  // Runs parallel to `counts`, and the index also picks the bit in `seen`: "matches" is index 6,
  // hence bit 64.
  static constexpr std::array<std::string_view, 7> names = {
      "elapsed",       "searches", "searches_with_match", "bytes_searched", "bytes_printed",
      "matched_lines", "matches"};
  // Slot 0 is null because "elapsed" is an object, not a count; the loop must handle index 0
  // before it writes through these pointers.
  std::array<std::uint64_t*, 7> counts = {
      nullptr,          &s.searches, &s.searches_with_match, &s.bytes_searched, &s.bytes_printed,
      &s.matched_lines, &s.matches};
  std::uint32_t seen = 0;
  auto walked = read_object(r, "struct Stats", [&](std::string_view key) -> Result<void> {
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (key != names[i]) continue;
      auto o = once(r, seen, 1u << i, key);
      if (!o) return o;
      if (i == 0) {
        auto d = read_duration(r);
        if (!d) return fail(std::move(d.error()));
        s.elapsed = std::move(*d);
        return {};
      }
      auto v = r.read_u64();
      if (!v) return fail(std::move(v.error()));
      *counts[i] = *v;
      return {};
    }
    return r.skip_value();
  });
  if (!walked) return fail(std::move(walked.error()));
  // Missing members are reported in the order of `names`, whatever order the line had.
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!(seen & (1u << i))) return fail(missing(r, names[i]).error());
  }
  return s;
}

// "match" is read where it stands; "start" and "end" only once the object
// has ended and "match" is known to be there, in the order they stood.
Result<SubMatchView> read_submatch(Input& in) {
  JsonReader& r = in.r;
  SubMatchView m;
  bool have_match = false;
  // The greatest size_t, so an absent member compares as standing behind any real position; the
  // swap and the duplicate test below rely on that.
  constexpr std::size_t kNone = std::size_t(-1);
  std::size_t start_at = kNone, end_at = kNone, duplicate_at = kNone;
  std::string_view duplicate_name;
  auto walked = read_object(r, "struct SubMatch", [&](std::string_view key) -> Result<void> {
    if (key == "match") {
      if (have_match) return duplicate(r, "match");
      auto d = read_arbitrary(in);
      if (!d) return fail(std::move(d.error()));
      m.match = *d;
      have_match = true;
      return {};
    }
    bool start = key == "start";
    if (start || key == "end") {
      std::size_t& at = start ? start_at : end_at;
      if (at == kNone) {
        // Only the position is noted; the value is skipped below, which checks its syntax but not
        // that it is a number.
        at = r.pos();
      } else if (duplicate_at == kNone) {
        // Only the first repeat is kept, and it is reported after the values that stood before it
        // have been read.
        duplicate_at = r.pos();
        duplicate_name = start ? "start" : "end";
      }
    }
    return r.skip_value();
  });
  if (!walked) return fail(std::move(walked.error()));
  if (!have_match) return fail(missing(r, "match").error());
  // Only the first "start" and "end" can stand before the first duplicate.
  std::array<std::pair<std::size_t, std::uint64_t*>, 2> values = {std::pair{start_at, &m.start},
                                                                  std::pair{end_at, &m.end}};
  // Puts the value that stood first in front, so that of two bad numbers the earlier one is
  // reported. An absent member sorts last.
  if (end_at < start_at) std::swap(values[0], values[1]);
  for (const auto& [at, field] : values) {
    // Values behind the first duplicate are left unread, so the duplicate is the error reported.
    // In "start":1,"start":2,"end":"x" the bad "end" stands behind the second "start", and the
    // message is about the duplicate `start`. Without a duplicate, duplicate_at is kNone and
    // nothing is greater.
    if (at == kNone || at > duplicate_at) continue;
    // A separate reader goes back to the value, so `r` stays behind the object, where the caller
    // continues.
    JsonReader value = r.at(at);
    auto v = value.read_u64();
    if (!v) return fail(std::move(v.error()));
    *field = *v;
  }
  // A duplicate takes precedence over a missing "start" or "end", but not over a missing "match",
  // which was checked earlier.
  if (duplicate_at != kNone) return fail(duplicate(r, duplicate_name).error());
  if (start_at == kNone) return fail(missing(r, "start").error());
  if (end_at == kNone) return fail(missing(r, "end").error());
  return m;
}

Result<void> read_submatches(Input& in, std::vector<SubMatchView>& out) {
  JsonReader& r = in.r;
  if (r.peek() != '[') return fail(r.invalid_type("a sequence"));
  // Clearing rather than replacing the vector lets its storage serve again for later lines.
  out.clear();
  for (bool first = true;; first = false) {
    auto more = r.next_element(first);
    if (!more) return fail(std::move(more.error()));
    if (!*more) return {};
    auto m = read_submatch(in);
    if (!m) return fail(std::move(m.error()));
    out.push_back(*m);
  }
}

// Fills only `path`; the other fields keep the defaults parse_general gave them.
Result<void> read_begin(Input& in, MessageView& b) {
  JsonReader& r = in.r;
  bool have_path = false;
  auto walked =
      read_object(r, "struct variant RgMessage::Begin", [&](std::string_view key) -> Result<void> {
        if (key != "path") return r.skip_value();
        if (have_path) return duplicate(r, key);
        have_path = true;
        auto d = read_arbitrary(in);
        if (!d) return fail(std::move(d.error()));
        b.path = *d;
        return {};
      });
  if (!walked) return fail(std::move(walked.error()));
  if (!have_path) return fail(missing(r, "path").error());
  return {};
}

Result<void> read_end(Input& in, MessageView& e) {
  JsonReader& r = in.r;
  std::uint32_t seen = 0;
  auto walked =
      read_object(r, "struct variant RgMessage::End", [&](std::string_view key) -> Result<void> {
        if (key == "path") {
          auto o = once(r, seen, 1, key);
          if (!o) return o;
          auto d = read_arbitrary(in);
          if (!d) return fail(std::move(d.error()));
          e.path = *d;
        } else if (key == "binary_offset") {
          auto o = once(r, seen, 2, key);
          if (!o) return o;
          auto v = read_optional_u64(r);
          if (!v) return fail(std::move(v.error()));
          e.binary_offset = *v;
        } else if (key == "stats") {
          auto o = once(r, seen, 4, key);
          if (!o) return o;
          auto s = read_stats(r);
          if (!s) return fail(std::move(s.error()));
          e.stats = std::move(*s);
        } else {
          return r.skip_value();
        }
        return {};
      });
  if (!walked) return fail(std::move(walked.error()));
  // Bit 2 is not tested: "binary_offset" may be absent, which leaves it empty just as null does.
  if (!(seen & 1)) return fail(missing(r, "path").error());
  if (!(seen & 4)) return fail(missing(r, "stats").error());
  return {};
}

// Serves match and context lines alike; `expecting` only names the variant when "data" is no
// object.
Result<void> read_line_data(Input& in, std::string_view expecting, MessageView& l) {
  JsonReader& r = in.r;
  std::uint32_t seen = 0;
  auto walked = read_object(r, expecting, [&](std::string_view key) -> Result<void> {
    if (key == "path" || key == "lines") {
      bool path = key == "path";
      auto o = once(r, seen, path ? 1 : 2, key);
      if (!o) return o;
      auto d = read_arbitrary(in);
      if (!d) return fail(std::move(d.error()));
      (path ? l.path : l.lines) = *d;
    } else if (key == "line_number") {
      auto o = once(r, seen, 4, key);
      if (!o) return o;
      auto v = read_optional_u64(r);
      if (!v) return fail(std::move(v.error()));
      l.line_number = *v;
    } else if (key == "absolute_offset") {
      auto o = once(r, seen, 8, key);
      if (!o) return o;
      auto v = r.read_u64();
      if (!v) return fail(std::move(v.error()));
      l.absolute_offset = *v;
    } else if (key == "submatches") {
      auto o = once(r, seen, 16, key);
      if (!o) return o;
      // Read straight into the message's own vector, which is reused between lines.
      auto s = read_submatches(in, l.submatches);
      if (!s) return s;
    } else {
      return r.skip_value();
    }
    return {};
  });
  if (!walked) return walked;
  // Bit 4 is not tested, because "line_number" may be absent as well as null.
  if (!(seen & 1)) return missing(r, "path");
  if (!(seen & 2)) return missing(r, "lines");
  if (!(seen & 8)) return missing(r, "absolute_offset");
  if (!(seen & 16)) return missing(r, "submatches");
  return {};
}

// Needs only the reader, not an Input: its one kind of text, a duration's "human", is an owned
// string, so nothing goes through keep().
Result<void> read_summary(JsonReader& r, MessageView& s) {
  std::uint32_t seen = 0;
  auto walked = read_object(r, "struct variant RgMessage::Summary",
                            [&](std::string_view key) -> Result<void> {
                              if (key == "elapsed_total") {
                                auto o = once(r, seen, 1, key);
                                if (!o) return o;
                                auto d = read_duration(r);
                                if (!d) return fail(std::move(d.error()));
                                s.elapsed_total = std::move(*d);
                              } else if (key == "stats") {
                                auto o = once(r, seen, 2, key);
                                if (!o) return o;
                                auto st = read_stats(r);
                                if (!st) return fail(std::move(st.error()));
                                s.stats = std::move(*st);
                              } else {
                                return r.skip_value();
                              }
                              return {};
                            });
  if (!walked) return fail(std::move(walked.error()));
  if (!(seen & 1)) return fail(missing(r, "elapsed_total").error());
  if (!(seen & 2)) return fail(missing(r, "stats").error());
  return {};
}

// `kind` must be an index into kKinds, as read_type returns; 4, the summary, falls to the default
// case.
Result<void> read_kind(Input& in, std::size_t kind, MessageView& out) {
  out.kind = static_cast<MessageKind>(kind);
  switch (kind) {
    case 0:
      return read_begin(in, out);
    case 1:
      return read_end(in, out);
    case 2:
    case 3:
      return read_line_data(
          in, kind == 2 ? "struct variant RgMessage::Match" : "struct variant RgMessage::Context",
          out);
    default:
      return read_summary(in.r, out);
  }
}

// Returns the index of the name in kKinds, by exact comparison.
Result<std::size_t> read_type(JsonReader& r) {
  if (r.peek() != '"') return fail(r.invalid_type("variant identifier"));
  auto name = r.read_string();
  if (!name) return fail(std::move(name.error()));
  for (std::size_t i = 0; i < kKinds.size(); ++i) {
    if (*name == kKinds[i]) return i;
  }
  return fail(r.error(fmt::format(
      "unknown variant `{}`, expected one of `begin`, `end`, `match`, `context`, `summary`",
      *name)));
}

}  // namespace

// Returns a view that outlasts the reader's buffer: `text` itself when it lies within `line`,
// otherwise a copy that holds until kept_used_ is reset.
std::string_view MessageParser::keep(std::string_view line, std::string_view text) {
  // An empty text needs no storage, so it takes up no buffer.
  if (text.empty()) return {};
  // Built-in comparison of pointers into different objects has no specified result;
  // std::less_equal guarantees a total order, which matters when `text` lies in the reader's own
  // buffer.
  const std::less_equal<const char*> at_most;
  if (at_most(line.data(), text.data()) &&
      at_most(text.data() + text.size(), line.data() + line.size())) {
    return text;
  }
  // Reached, for example, by a string whose escapes were resolved into the reader's buffer.
  std::string& copy = buffer();
  copy.assign(text);
  return copy;
}

// Hands out the next free string, adding one only when all are in use. The strings are held by
// pointer because views point into them: a short string may keep its characters inside the object,
// and growth of kept_ would otherwise move them. Contents from an earlier line may remain, so the
// caller overwrites them.
std::string& MessageParser::buffer() {
  if (kept_used_ == kept_.size()) kept_.push_back(std::make_unique<std::string>());
  return *kept_[kept_used_++];
}

Result<const MessageView*> MessageParser::parse(std::string_view line) {
  // Frees the strings for reuse, which ends the views of the previous message.
  kept_used_ = 0;
  if (read_usual_line(line, message_, *this)) return &message_;
  return parse_general(line);
}

// Null tells only that read_usual_line did not take the line; parse() goes on to parse_general in
// that case and gets an error if there is one.
const MessageView* MessageParser::parse_usual(std::string_view line) {
  kept_used_ = 0;
  return read_usual_line(line, message_, *this) ? &message_ : nullptr;
}

Result<const MessageView*> MessageParser::parse_general(std::string_view line) {
  MessageView& out = message_;
  // Starts afresh even after read_usual_line has run on the same line. Without these resets,
  // members that are optional or belong to another variant would show values from earlier. `kind`
  // is set later by read_kind.
  kept_used_ = 0;
  out.path = {};
  out.lines = {};
  out.line_number.reset();
  out.absolute_offset = 0;
  out.submatches.clear();
  out.binary_offset.reset();
  out.stats = {};
  out.elapsed_total = {};

  JsonReader r(line);
  Input in{r, *this, line};
  // Tested first, so that an empty or blank line gives this message rather than "invalid type".
  if (r.at_end()) return fail(r.error("EOF while parsing a value"));
  if (r.peek() != '{') return fail(r.invalid_type("adjacently tagged enum RgMessage"));

  std::optional<std::size_t> kind;
  bool have_message = false;
  std::optional<std::size_t> held_data;  // where "data" stands when it came first
  auto walked =
      read_object(r, "adjacently tagged enum RgMessage", [&](std::string_view key) -> Result<void> {
        if (key == "type") {
          if (kind) return duplicate(r, "type");
          auto k = read_type(r);
          if (!k) return fail(std::move(k.error()));
          kind = *k;
          return {};
        }
        if (key == "data") {
          // A held "data" counts as the first occurrence, although it has not been read yet.
          if (have_message || held_data) return duplicate(r, "data");
          // Without the type there is no telling which reader applies, so the value is only
          // checked for syntax and its position kept.
          if (!kind) {
            held_data = r.pos();
            return r.skip_value();
          }
          auto m = read_kind(in, *kind, out);
          if (!m) return m;
          have_message = true;
          return {};
        }
        return r.skip_value();
      });
  if (!walked) return fail(std::move(walked.error()));
  // Comes before the held "data" is read, so a missing type is reported whatever that data
  // contains.
  if (!kind) return fail(missing(r, "type").error());
  if (held_data) {
    // The second reader runs over the same text, so `line` still serves keep(), while `r` stays
    // behind the outer object for the check of trailing characters.
    JsonReader data = r.at(*held_data);
    Input held{data, *this, line};
    auto m = read_kind(held, *kind, out);
    if (!m) return fail(std::move(m.error()));
    have_message = true;
  }
  if (!have_message) return fail(missing(r, "data").error());
  // White space after the object, such as a line break, is accepted. On anything else the reader
  // first steps over the offending byte, so the error's position lies just behind it.
  if (!r.at_end()) {
    r.advance();
    return fail(r.error("trailing characters"));
  }
  return &out;
}

// Copies the views into strings, so the result stays valid after the parser moves on or the line
// is gone. Only the fields of the current kind are taken.
RgMessage MessageView::owned() const {
  switch (kind) {
    case MessageKind::Begin:
      return Begin{path.owned()};
    case MessageKind::End:
      return End{path.owned(), binary_offset, stats};
    case MessageKind::Match:
    case MessageKind::Context: {
      LineData l{path.owned(), lines.owned(), line_number, absolute_offset, {}};
      l.submatches.reserve(submatches.size());
      // The submatches are converted one by one, since each holds a view of its matched text.
      for (const SubMatchView& s : submatches) {
        l.submatches.push_back({s.match.owned(), s.start, s.end});
      }
      if (kind == MessageKind::Match) return Match{std::move(l)};
      return Context{std::move(l)};
    }
    case MessageKind::Summary:
      break;
  }
  // Stands behind the switch so that the function returns a value on every path.
  return Summary{elapsed_total, stats};
}

// The parser is local and its views end with it, so the message must be converted with owned()
// before returning. For many lines, a MessageParser kept by the caller reuses its buffers instead.
Result<RgMessage> parse_message(std::string_view line) {
  MessageParser parser;
  auto m = parser.parse(line);
  if (!m) return fail(std::move(m.error()));
  return (*m)->owned();
}

}  // namespace rg::de
