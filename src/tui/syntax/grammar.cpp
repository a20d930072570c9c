/*
 * Turns grammar JSON into numbered rules and, on demand, into scanners of compiled regexes.
 * Grammar::load parses the root, then Builder walks its rule objects depth first, following
 * includes into other grammars and remembering each object's number by address, so that shared and
 * circular references end at one rule. Injections are compiled next, into the same numbering, and
 * sorted. From then on the rules stay fixed but for their scanner slots, which Grammar::scanner
 * fills under a mutex with the patterns gathered from nested rules.
 */
#include "tui/syntax/grammar.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <unordered_map>

#include "tui/syntax/capture_groups.h"

namespace tui::syntax {

namespace {

using nlohmann::json;
using Repository = std::shared_ptr<const std::map<std::string, const json*, std::less<>>>;

// Stands for an anchor that may not match: no text holds U+FFFF.
constexpr std::string_view kNever = "\xEF\xBF\xBF";

// Follows JavaScript's idea of truth: null, false, 0, an empty string and a missing member are
// false, but an empty array or object is true, so "patterns": [] counts as given.
bool truthy(const json* v) {
  if (v == nullptr || v->is_null()) return false;
  if (v->is_boolean()) return v->get<bool>();
  if (v->is_string()) return !v->get_ref<const std::string&>().empty();
  if (v->is_number()) return v->get<double>() != 0;
  return true;
}

// Null passes straight through, so lookups can be chained without a check. The result points into
// the document and lives only as long as it does.
const json* member(const json* obj, std::string_view key) {
  if (obj == nullptr || !obj->is_object()) return nullptr;
  auto it = obj->find(key);
  return it == obj->end() ? nullptr : &*it;
}

// An empty string counts as absent: "name": "" leaves a rule without a name.
std::optional<std::string> string_member(const json* obj, std::string_view key) {
  const json* v = member(obj, key);
  if (v == nullptr || !v->is_string() || v->get_ref<const std::string&>().empty()) return std::nullopt;
  return v->get<std::string>();
}

// "$1" or "${1:/downcase}" anywhere in a name.
bool has_captures(const std::optional<std::string>& name) {
  if (!name) return false;
  const std::string& s = *name;
  for (std::size_t i = 0; i + 1 < s.size(); ++i) {
    if (s[i] != '$') continue;
    if (s[i + 1] >= '0' && s[i + 1] <= '9') return true;
    if (s[i + 1] == '{') {
      std::size_t j = i + 2;
      while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
      // A brace without digits is plain text, and so is "${1}", as the braced form needs one of
      // the two commands.
      if (j == i + 2) continue;
      if (s.compare(j, 11, ":/downcase}") == 0 || s.compare(j, 9, ":/upcase}") == 0) return true;
    }
  }
  return false;
}

// A range that is negative, reversed or past the end of the line gives empty text, so substr never
// starts beyond the line.
std::string captured(std::string_view line, const Capture& c) {
  if (c.start < 0 || c.end < c.start || static_cast<std::size_t>(c.end) > line.size()) return {};
  return std::string(line.substr(static_cast<std::size_t>(c.start), static_cast<std::size_t>(c.end - c.start)));
}

// Works in one pass, so text put in is not searched for references again. With "if" in group 1,
// "keyword.$1.x" becomes "keyword.if.x".
std::string replace_captures(const std::string& name, std::string_view line, const std::vector<Capture>& captures) {
  std::string out;
  for (std::size_t i = 0; i < name.size();) {
    if (name[i] == '$' && i + 1 < name.size()) {
      std::size_t j = i + 1;
      std::string command;
      bool braced = false;
      if (name[j] == '{') {
        braced = true;
        ++j;
      }
      const std::size_t digits = j;
      while (j < name.size() && name[j] >= '0' && name[j] <= '9') ++j;
      bool ok = j > digits;
      if (ok && braced) {
        if (name.compare(j, 11, ":/downcase}") == 0) {
          command = "downcase";
          j += 11;
        } else if (name.compare(j, 9, ":/upcase}") == 0) {
          command = "upcase";
          j += 9;
        } else {
          ok = false;
        }
      }
      if (ok) {
        // The braced form has its digits end at the colon, as j has already moved past the
        // command.
        const std::size_t index = std::stoul(name.substr(digits, (braced ? name.find(':', digits) : j) - digits));
        if (index < captures.size()) {
          std::string text = captured(line, captures[index]);
          // Names are split by dots, so leading dots of the captured text go: ".foo" put in for $1
          // of "a.$1" gives "a.foo", not "a..foo".
          std::size_t dots = 0;
          while (dots < text.size() && text[dots] == '.') ++dots;
          text.erase(0, dots);
          for (char& c : text) {
            // Only ASCII letters change case; the bytes of other UTF-8 characters stay as they
            // are.
            if (command == "downcase" && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (command == "upcase" && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
          }
          out += text;
          i = j;
          continue;
        }
        // A group beyond the captures leaves its reference as written: with three captures, "$9"
        // stays "$9".
        out.append(name, i, j - i);
        i = j;
        continue;
      }
    }
    // Also reached by a '$' that starts no valid reference: it is copied alone and the scan goes
    // on right behind it.
    out += name[i++];
  }
  return out;
}

// Characters that act as operators in a pattern. Captured text such as "a.b" is put in as "a\.b"
// and so matches only itself.
bool needs_escape_in_pattern(char c) {
  switch (c) {
    case '\\': case '|': case '(': case '[': case '{': case '}': case ']': case ')': case '.': case '?': case '*':
    case '+': case '^': case '$':
      return true;
    default:
      return false;
  }
}

}  // namespace

RegexSource::RegexSource(std::string_view pattern, int rule) : rule_id(rule) {
  // \z becomes "end of text, not counting a final line feed", as the
  // lines are fed with one.
  std::string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // Escapes are read as pairs, so that in \\z the second backslash belongs to the first and the
    // z stays a plain letter.
    if (pattern[i] == '\\' && i + 1 < pattern.size()) {
      const char next = pattern[i + 1];
      if (next == 'z') {
        out += "$(?!\\n)(?<!\\n)";
      } else {
        if (next == 'A' || next == 'G') has_anchor = true;
        out += pattern[i];
        out += next;
      }
      ++i;
      continue;
    }
    out += pattern[i];
  }
  source = std::move(out);
  // Searches the rewritten text, which is also what with_back_references reads.
  for (std::size_t i = 0; i + 1 < source.size(); ++i) {
    if (source[i] == '\\' && source[i + 1] >= '0' && source[i + 1] <= '9') {
      has_back_references = true;
      break;
    }
  }
}

std::string RegexSource::resolved(bool allow_a, bool allow_g) const {
  // Without \A or \G the flags change nothing, and all four variants are the same text.
  if (!has_anchor) return source;
  std::string out;
  out.reserve(source.size() + 8);
  for (std::size_t i = 0; i < source.size(); ++i) {
    out += source[i];
    if (source[i] == '\\' && i + 1 < source.size()) {
      const char next = source[i + 1];
      // The backslash is already copied, so a barred \G leaves an escaped U+FFFF: the pattern
      // still compiles, but that branch can't match. Other branches, as in "\Gfoo|bar", keep
      // working.
      if ((next == 'A' && !allow_a) || (next == 'G' && !allow_g)) out += kNever;
      else out += next;
      ++i;
    }
  }
  return out;
}

// Lets an end pattern depend on what the begin pattern matched: with "EOF" in group 1, "^\1$"
// becomes "^EOF$". A group that is unset or out of range is replaced by nothing.
std::string RegexSource::with_back_references(std::string_view line, const std::vector<Capture>& captures) const {
  std::string out;
  for (std::size_t i = 0; i < source.size();) {
    if (source[i] == '\\' && i + 1 < source.size() && source[i + 1] >= '0' && source[i + 1] <= '9') {
      std::size_t j = i + 1;
      while (j < source.size() && source[j] >= '0' && source[j] <= '9') ++j;
      const std::string digits = source.substr(i + 1, j - i - 1);
      std::string text;
      // The cap keeps stoul from overflowing; a longer number is treated as a group without text.
      if (digits.size() < 6) {
        const std::size_t index = std::stoul(digits);
        if (index < captures.size()) text = captured(line, captures[index]);
      }
      for (char c : text) {
        // Escaped so that captured text is matched literally and can't alter the pattern around
        // it.
        if (needs_escape_in_pattern(c)) out += '\\';
        out += c;
      }
      i = j;
      continue;
    }
    out += source[i++];
  }
  return out;
}

// Without captures the name comes back as written, with its references still in it.
std::optional<std::string> Rule::name_for(std::string_view line, const std::vector<Capture>* caps) const {
  if (!name_has_captures || !name || caps == nullptr) return name;
  return replace_captures(*name, line, *caps);
}

std::optional<std::string> Rule::content_name_for(std::string_view line, const std::vector<Capture>& caps) const {
  if (!content_name_has_captures || !content_name) return content_name;
  return replace_captures(*content_name, line, caps);
}

// The raw grammars of one compiled root, each parsed once, and the rule
// numbers given to their rule objects.
struct Grammar::Impl {
  // The repository holds addresses inside doc and self, so neither may be changed or moved once
  // make_raw has filled it. This is why a Raw is held through a unique_ptr.
  struct Raw {
    json doc;
    // A rule object made up for the grammar as a whole, with its top-level patterns and its
    // scopeName as the name. $self leads here.
    json self;
    Repository repository;
  };
  // Borrowed from the caller of load and read only while rules are built.
  const GrammarSource* source = nullptr;
  std::unique_ptr<Raw> root;
  // Keyed by scope name. A grammar included from several places is parsed once and keeps the $base
  // of whoever included it first.
  std::map<std::string, std::unique_ptr<Raw>, std::less<>> included;
  // Rule number by the address of its JSON object; emptied at the end of load.
  std::unordered_map<const json*, int> ids;
};

namespace {

struct Builder {
  Grammar::Impl& impl;
  std::vector<std::unique_ptr<Rule>>& rules;

  // A null base marks the root, whose $base is its own self.
  std::unique_ptr<Grammar::Impl::Raw> make_raw(std::string_view text, const json* base) {
    auto raw = std::make_unique<Grammar::Impl::Raw>();
    // Exceptions are off, so malformed text gives a discarded value, which is no object and ends
    // in null below.
    raw->doc = json::parse(text, nullptr, false);
    if (!raw->doc.is_object()) return nullptr;
    raw->self = json::object();
    if (auto p = raw->doc.find("patterns"); p != raw->doc.end()) raw->self["patterns"] = *p;
    if (auto s = raw->doc.find("scopeName"); s != raw->doc.end()) raw->self["name"] = *s;
    // Names map to rule objects by address, without copying them. $self and $base are entered last
    // and so win over repository entries of the same name.
    auto repo = std::make_shared<std::map<std::string, const json*, std::less<>>>();
    if (auto r = raw->doc.find("repository"); r != raw->doc.end() && r->is_object())
      for (auto it = r->begin(); it != r->end(); ++it) (*repo)[it.key()] = &it.value();
    (*repo)["$self"] = &raw->self;
    (*repo)["$base"] = base != nullptr ? base : &raw->self;
    raw->repository = std::move(repo);
    return raw;
  }

  const Grammar::Impl::Raw* external(std::string_view scope, const Repository& repo) {
    if (auto it = impl.included.find(scope); it != impl.included.end()) return it->second.get();
    const auto text = impl.source->lookup(scope);
    // A failed lookup is not remembered; the next include of the same scope asks the source again.
    if (!text) return nullptr;
    const json* base = nullptr;
    // Taken from the including side, so that $base inside an embedded grammar leads back to the
    // outer language, while its $self stays its own.
    if (auto b = repo->find("$base"); b != repo->end()) base = b->second;
    auto raw = make_raw(*text, base);
    if (!raw) return nullptr;
    return impl.included.emplace(std::string(scope), std::move(raw)).first->second.get();
  }

  // A rule's number is its index in the vector, which Grammar::rule relies on. Rules are therefore
  // only ever appended here, never removed or reordered.
  int add(std::unique_ptr<Rule> rule) {
    rule->id = static_cast<int>(rules.size());
    rules.push_back(std::move(rule));
    return static_cast<int>(rules.size()) - 1;
  }

  // Gives one entry per group, 0 where a group has no rule: keys "1" and "3" give four entries, 0,
  // a, 0 and b. Each call makes new capture rules, even for a list that serves both begin and end.
  std::vector<int> captures(const json* desc, const Repository& repo) {
    std::vector<int> out;
    if (!truthy(desc) || !(desc->is_object() || desc->is_array())) return out;
    std::vector<std::pair<std::size_t, const json*>> entries;
    // Reads a number as far as it goes, so " 2x" is 2, and skips keys without one. Stopping at six
    // digits bounds the size of the table made from the highest key.
    const auto numeric = [](std::string_view key) -> std::optional<std::size_t> {
      std::size_t n = 0, i = 0;
      while (i < key.size() && key[i] == ' ') ++i;
      const std::size_t start = i;
      while (i < key.size() && key[i] >= '0' && key[i] <= '9' && i - start < 6) n = n * 10 + static_cast<std::size_t>(key[i++] - '0');
      if (i == start) return std::nullopt;
      return n;
    };
    if (desc->is_object()) {
      for (auto it = desc->begin(); it != desc->end(); ++it)
        if (auto n = numeric(it.key())) entries.emplace_back(*n, &it.value());
    } else {
      // In an array the position is the group number.
      for (std::size_t i = 0; i < desc->size(); ++i) entries.emplace_back(i, &(*desc)[i]);
    }
    std::size_t max = 0;
    for (const auto& e : entries) max = std::max(max, e.first);
    out.assign(max + 1, 0);
    for (const auto& [index, capture] : entries) {
      int retokenize = 0;
      // Only a capture with patterns of its own gets a second, full rule, whose patterns run
      // inside the captured text. Otherwise retokenize stays 0, the unused number.
      if (truthy(member(capture, "patterns"))) retokenize = compile(capture, repo);
      auto rule = std::make_unique<Rule>();
      rule->kind = Rule::Kind::Capture;
      rule->name = string_member(capture, "name");
      rule->content_name = string_member(capture, "contentName");
      rule->name_has_captures = has_captures(rule->name);
      rule->content_name_has_captures = has_captures(rule->content_name);
      rule->retokenize_with = retokenize;
      out[index] = add(std::move(rule));
    }
    return out;
  }

  // Turns a pattern list into rule numbers, in order. An include may name $self or $base, "#name"
  // in the current repository, "scope" for a whole other grammar, or "scope#name" for one entry of
  // it. One that can't be resolved leaves id at -1 and is skipped.
  void patterns(const json* list, const Repository& repo, Rule& into) {
    std::size_t given = 0;
    if (list != nullptr && list->is_array()) {
      given = list->size();
      for (const json& p : *list) {
        int id = -1;
        if (const json* inc = member(&p, "include"); truthy(inc) && inc->is_string()) {
          const std::string& include = inc->get_ref<const std::string&>();
          if (include == "$base" || include == "$self") {
            if (auto it = repo->find(include); it != repo->end()) id = compile(it->second, repo);
          } else if (const std::size_t sharp = include.find('#'); sharp == 0) {
            if (auto it = repo->find(std::string_view(include).substr(1)); it != repo->end())
              id = compile(it->second, repo);
          } else {
            // Without a '#', sharp is npos and substr returns the whole include.
            const std::string scope = include.substr(0, sharp);
            if (const auto* raw = external(scope, repo)) {
              if (sharp == std::string::npos) {
                id = compile(&raw->self, raw->repository);
              } else if (auto it = raw->repository->find(std::string_view(include).substr(sharp + 1));
                         it != raw->repository->end()) {
                // Compiled with the other grammar's repository, so that its own "#name" includes
                // are looked up there and not in the includer's.
                id = compile(it->second, raw->repository);
              }
            }
          }
        } else {
          id = compile(&p, repo);
        }
        if (id == -1) continue;
        const Rule& r = *rules[static_cast<std::size_t>(id)];
        // Drops a rule whose patterns were listed but all failed to resolve. A rule still being
        // compiled, as in a circular include, has the flag unset at this point and is kept.
        if (r.kind != Rule::Kind::Match && r.kind != Rule::Kind::Capture && r.has_missing_patterns && r.patterns.empty())
          continue;
        into.patterns.push_back(id);
      }
    } else if (truthy(list)) {
      into.has_missing_patterns = true;
      return;
    }
    // With three patterns listed and two kept this is true; an empty list gives 0 and 0, so a rule
    // without patterns is not taken for a broken one.
    into.has_missing_patterns = given != into.patterns.size();
  }

  // Each JSON object becomes one rule, and the repository of its first visit decides what its
  // includes mean. The repository comes by value because an include-only rule may swap in a merged
  // one for its children.
  int compile(const json* desc, Repository repo) {
    if (auto it = impl.ids.find(desc); it != impl.ids.end()) return it->second;
    const int id = add(std::make_unique<Rule>());
    // Registered before any child is compiled, so that a rule that includes itself finds this
    // number and doesn't recurse forever.
    impl.ids.emplace(desc, id);
    // Stays valid while nested calls grow the vector, as that moves the unique_ptrs and not the
    // rules.
    auto& rule = *rules[static_cast<std::size_t>(id)];
    rule.name = string_member(desc, "name");
    rule.name_has_captures = has_captures(rule.name);
    const auto pattern_text = [&](std::string_view key) {
      const json* v = member(desc, key);
      return v != nullptr && v->is_string() ? v->get<std::string>() : std::string();
    };
    // A match takes precedence: begin, end and patterns of the same object are then not read.
    if (truthy(member(desc, "match"))) {
      rule.kind = Rule::Kind::Match;
      rule.match = RegexSource(pattern_text("match"), id);
      rule.captures = captures(member(desc, "captures"), repo);
      return id;
    }
    rule.content_name = string_member(desc, "contentName");
    rule.content_name_has_captures = has_captures(rule.content_name);
    // Tests presence, not truth, so even an empty "begin" makes this a begin rule.
    if (member(desc, "begin") == nullptr) {
      rule.kind = Rule::Kind::IncludeOnly;
      if (const json* own = member(desc, "repository"); own != nullptr && own->is_object()) {
        // A rule's own repository shadows the outer one for its children only; merging into a copy
        // leaves the siblings' view unchanged.
        auto merged = std::make_shared<std::map<std::string, const json*, std::less<>>>(*repo);
        for (auto it = own->begin(); it != own->end(); ++it) (*merged)[it.key()] = &it.value();
        repo = std::move(merged);
      }
      const json* list = member(desc, "patterns");
      json synthetic;
      if (list == nullptr && truthy(member(desc, "include"))) {
        // A lone include is a list of one; kept alive only while compiling,
        // as nothing refers to it by address afterwards.
        synthetic = json::array({json{{"include", *member(desc, "include")}}});
        list = &synthetic;
      }
      patterns(list, repo, rule);
      return id;
    }
    // "captures" is shorthand that stands in for whichever of beginCaptures, whileCaptures and
    // endCaptures is missing.
    const json* begin_caps = member(desc, "beginCaptures");
    if (!truthy(begin_caps)) begin_caps = member(desc, "captures");
    rule.match = RegexSource(pattern_text("begin"), id);
    rule.begin_captures = captures(begin_caps, repo);
    // When both are given, "while" wins and "end" is ignored.
    if (truthy(member(desc, "while"))) {
      rule.kind = Rule::Kind::BeginWhile;
      const json* while_caps = member(desc, "whileCaptures");
      if (!truthy(while_caps)) while_caps = member(desc, "captures");
      // The negative number tells a scanner's user that this pattern matched, and not a nested
      // rule.
      rule.end = RegexSource(pattern_text("while"), kWhileRule);
      rule.end_captures = captures(while_caps, repo);
    } else {
      rule.kind = Rule::Kind::BeginEnd;
      const json* end_caps = member(desc, "endCaptures");
      if (!truthy(end_caps)) end_caps = member(desc, "captures");
      rule.end = RegexSource(pattern_text("end"), kEndRule);
      rule.end_captures = captures(end_caps, repo);
      rule.apply_end_pattern_last = truthy(member(desc, "applyEndPatternLast"));
    }
    patterns(member(desc, "patterns"), repo, rule);
    return id;
  }
};

// The highest group a name reads through $n or ${n:/...}.
int highest_reference(const std::optional<std::string>& name) {
  if (!name) return 0;
  int highest = 0;
  const std::string& s = *name;
  for (std::size_t i = 0; i + 1 < s.size(); ++i) {
    if (s[i] != '$') continue;
    std::size_t j = i + 1;
    if (s[j] == '{') ++j;
    int n = 0;
    const std::size_t digits = j;
    while (j < s.size() && s[j] >= '0' && s[j] <= '9' && j - digits < 6) n = n * 10 + (s[j++] - '0');
    if (j > digits) highest = std::max(highest, n);
  }
  return highest;
}

// The highest group read through back-references such as \3.
int highest_back_reference(const RegexSource& source) {
  if (!source.has_back_references) return 0;
  int highest = 0;
  const std::string& s = source.source;
  for (std::size_t i = 0; i + 1 < s.size(); ++i) {
    if (s[i] != '\\') continue;
    std::size_t j = i + 1;
    int n = 0;
    while (j < s.size() && s[j] >= '0' && s[j] <= '9' && j - i < 7) n = n * 10 + (s[j++] - '0');
    highest = std::max(highest, n);
  }
  return highest;
}

// The highest group that the rules colouring a match's groups read.
int highest_read_by(const std::vector<std::unique_ptr<Rule>>& rules, const std::vector<int>& capture_rules) {
  // The table reaches up to the last coloured group, so four entries mean group 3. A capture's
  // name may read a higher one: "$6" there raises the result to 6.
  int highest = capture_rules.empty() ? 0 : static_cast<int>(capture_rules.size()) - 1;
  for (int id : capture_rules) {
    if (id == 0) continue;
    const Rule& r = *rules[static_cast<std::size_t>(id)];
    highest = std::max({highest, highest_reference(r.name), highest_reference(r.content_name)});
  }
  return highest;
}

// The highest group anything reads from a match of `source`, which is the
// begin or match pattern of its own rule, or else the end or while pattern
// of `owner`.
int highest_group_read(const std::vector<std::unique_ptr<Rule>>& rules, const Rule& owner, const RegexSource& source) {
  // The end and while patterns carry negative numbers, so their captures must be taken from the
  // owner.
  if (source.rule_id <= 0) return highest_read_by(rules, owner.end_captures);
  const Rule& r = *rules[static_cast<std::size_t>(source.rule_id)];
  const std::vector<int>& captures = r.kind == Rule::Kind::Match ? r.captures : r.begin_captures;
  // The end pattern counts too, because its back-references read the groups of the begin match.
  return std::max({highest_read_by(rules, captures), highest_reference(r.name), highest_reference(r.content_name),
                   highest_back_reference(r.end)});
}

// Appends what `rule` contributes to a scanner of its parent.
void collect(const std::vector<std::unique_ptr<Rule>>& rules, const Rule& rule, std::vector<const RegexSource*>& out,
             std::vector<int>& visiting) {
  switch (rule.kind) {
    case Rule::Kind::Match:
    case Rule::Kind::BeginEnd:
    case Rule::Kind::BeginWhile:
      // A nested begin rule offers only its begin pattern; its inner patterns matter once it has
      // been entered.
      out.push_back(&rule.match);
      return;
    case Rule::Kind::IncludeOnly:
      // Includes that lead back to themselves add nothing new.
      if (std::find(visiting.begin(), visiting.end(), rule.id) != visiting.end()) return;
      // Holds the current path and not all rules seen, so a rule reached by two separate paths is
      // added twice, while a loop is cut.
      visiting.push_back(rule.id);
      for (int p : rule.patterns) collect(rules, *rules[static_cast<std::size_t>(p)], out, visiting);
      visiting.pop_back();
      return;
    case Rule::Kind::Capture:
      return;
  }
}

}  // namespace

Grammar::Grammar() : impl_(std::make_unique<Impl>()) {}
Grammar::~Grammar() {
  for (auto& r : rules_) {
    // One scanner may sit in up to four slots of a rule, so each distinct pointer is collected
    // once to avoid deleting it twice.
    std::vector<const Scanner*> owned;
    for (auto& s : r->scanners)
      if (const Scanner* p = s.load(); p != nullptr && std::find(owned.begin(), owned.end(), p) == owned.end())
        owned.push_back(p);
    for (const Scanner* p : owned) delete p;
  }
}

std::unique_ptr<Grammar> Grammar::load(std::string_view root_scope, const GrammarSource& source) {
  // The constructor is private, which rules out make_unique.
  std::unique_ptr<Grammar> g(new Grammar);
  g->impl_->source = &source;
  g->rules_.push_back(std::make_unique<Rule>());  // numbers start at 1
  Builder b{*g->impl_, g->rules_};
  const auto text = source.lookup(root_scope);
  if (!text) return nullptr;
  g->impl_->root = b.make_raw(*text, nullptr);
  if (!g->impl_->root) return nullptr;
  Impl::Raw& root = *g->impl_->root;
  g->root_ = b.compile(&root.self, root.repository);

  // Injections: the root grammar's own, then those of grammars that ask
  // to be injected into it; lower priority first, order kept otherwise.
  const auto add_injection = [&](std::string_view selector, const json* rule, const Repository& repo) {
    const int id = b.compile(rule, repo);
    // One selector can give several matchers; each becomes an injection with its own priority, and
    // all share the one rule.
    for (SelectorMatcher& m : parse_selector(selector)) g->injections_.push_back({std::move(m.matches), id, m.priority});
  };
  if (const json* own = member(&root.doc, "injections"); own != nullptr && own->is_object())
    for (auto it = own->begin(); it != own->end(); ++it) add_injection(it.key(), &it.value(), root.repository);
  for (const std::string& scope : source.injections(root_scope)) {
    // The empty repository has no $base, so an injecting grammar parsed here is its own base.
    const Impl::Raw* raw = b.external(scope, std::make_shared<std::map<std::string, const json*, std::less<>>>());
    if (raw == nullptr) continue;
    if (auto sel = string_member(&raw->doc, "injectionSelector")) {
      // The injecting grammar's rule is its whole document.
      add_injection(*sel, &raw->doc, raw->repository);
    }
  }
  std::stable_sort(g->injections_.begin(), g->injections_.end(),
                   [](const Injection& a, const Injection& b) { return a.priority < b.priority; });
  // The numbers by address serve only while compiling; the rules hold copies of the text they
  // need.
  g->impl_->ids.clear();
  return g;
}

const Scanner& Grammar::scanner(const Rule& rule, bool allow_a, bool allow_g, bool for_while) const {
  const int base = for_while ? 4 : 0;
  // Slots 0 to 3 are for normal scanning and 4 to 7 for while patterns: for_while with \A allowed
  // and \G barred gives 4 + 2 + 0 = 6.
  const int slot = base + (allow_a ? 2 : 0) + (allow_g ? 1 : 0);
  // The acquire pairs with the release store below, so a thread that sees the pointer without the
  // lock also sees the finished scanner.
  if (const Scanner* s = rule.scanners[slot].load(std::memory_order_acquire)) return *s;
  std::lock_guard lock(scanner_mutex_);
  // Another thread may have built it while this one waited for the lock.
  if (const Scanner* s = rule.scanners[slot].load(std::memory_order_acquire)) return *s;

  std::vector<const RegexSource*> sources;
  std::vector<int> visiting;
  int dynamic = -1;
  if (for_while) {
    sources.push_back(&rule.end);
    if (rule.end.has_back_references) dynamic = 0;
  } else if (rule.kind == Rule::Kind::BeginEnd) {
    for (int p : rule.patterns) collect(rules_, *rules_[static_cast<std::size_t>(p)], sources, visiting);
    // The end pattern comes before the nested ones unless the rule asks for the reverse, and
    // dynamic must follow it to whichever place it takes.
    if (rule.apply_end_pattern_last) sources.push_back(&rule.end);
    else sources.insert(sources.begin(), &rule.end);
    if (rule.end.has_back_references) dynamic = rule.apply_end_pattern_last ? static_cast<int>(sources.size()) - 1 : 0;
  } else if (rule.kind == Rule::Kind::BeginWhile) {
    // The while pattern is left out here, as it has a scanner of its own through for_while.
    for (int p : rule.patterns) collect(rules_, *rules_[static_cast<std::size_t>(p)], sources, visiting);
  } else {
    collect(rules_, rule, sources, visiting);
  }
  bool any_anchor = false;
  for (const RegexSource* s : sources) any_anchor = any_anchor || s->has_anchor;
  auto scanner = new Scanner;
  scanner->dynamic = dynamic;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const RegexSource* s = sources[i];
    scanner->rule_ids.push_back(s->rule_id);
    if (static_cast<int>(i) == dynamic) {
      scanner->dynamic_anchor = s->has_anchor;
      // Its text is known only once the begin match is, so a null holds the place and keeps
      // regexes and rule_ids aligned by index.
      scanner->regexes.push_back(nullptr);
      continue;
    }
    std::string pattern = with_groups_up_to(s->resolved(allow_a, allow_g), highest_group_read(rules_, rule, *s));
    // A pattern that fails to compile is stored as null, so it is tried only once, and takes no
    // slot number.
    auto it = regexes_.find(pattern);
    if (it == regexes_.end()) {
      auto compiled = Regex::compile(pattern);
      if (compiled) compiled->set_slot(next_slot_.fetch_add(1));
      it = regexes_.emplace(std::move(pattern), std::move(compiled)).first;
    }
    // The map owns the regex through a unique_ptr, so this pointer survives later rehashing.
    scanner->regexes.push_back(it->second.get());
  }
  // Without anchors every variant is the same scanner.
  if (!any_anchor) {
    // Relaxed loads are enough here, since slots are written only under the mutex held now.
    for (int i = base; i < base + 4; ++i)
      if (rule.scanners[i].load(std::memory_order_relaxed) == nullptr) rule.scanners[i].store(scanner, std::memory_order_release);
  } else {
    rule.scanners[slot].store(scanner, std::memory_order_release);
  }
  return *scanner;
}

}  // namespace tui::syntax
