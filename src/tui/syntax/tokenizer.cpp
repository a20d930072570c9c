/*
 * Colours text line by line: it runs a grammar's rules over each line and turns the matched scopes
 * into runs of one foreground. The rules open at any point form a chain of states from the
 * innermost to the root, and highlight carries that chain from one line to the next, so lines must
 * come in order. For each line, tokenize repeatedly asks for the nearest match, pushes or pops a
 * state, and hands the groups of the match to handle_captures, which may call tokenize again on a
 * part. A failed search sets failed_, which every level tests before going on and which makes
 * later highlight calls fail too.
 */
#include "tui/syntax/tokenizer.h"

#include <limits>

namespace tui::syntax {

// One open rule. enter is where on the current line it was pushed and anchor the \G position to
// restore when it is popped; both are -1 for a rule carried over from an earlier line. end_rule
// holds the end or while pattern once the begin match has filled its back references. names
// colours the begin and end matches, content the text between them.
struct LineHighlighter::State {
  StatePtr parent;
  int rule = 0;
  int enter = -1;
  int anchor = -1;
  bool begin_captured_eol = false;
  std::shared_ptr<const std::string> end_rule;
  ScopeStackPtr names;
  ScopeStackPtr content;
};

namespace {

// Whether the rule of `self` or of an ancestor entered at the same place
// is `other`'s: pushing it again would loop.
template <class S>
bool same_rule_as(const S* self, const S& other) {
  // A state entered elsewhere ends the walk, since the text has advanced since then. With rule 5
  // entered at 4 and rule 7 at 4 above it, pushing 5 at 4 is a loop; had the lower one been
  // entered at 2, it would not be.
  for (const S* t = self; t != nullptr && t->enter == other.enter; t = t->parent.get())
    if (t->rule == other.rule) return true;
  return false;
}

}  // namespace

namespace {

// Drops a reference to a chain of states from the top down, one at a time:
// text can nest them deeper than a thread's stack would take recursively.
template <class S>
void release(std::shared_ptr<S>& top) {
  // A state that someone else still holds ends the walk: its parents live on with it, and dropping
  // this one reference is enough.
  while (top && top.use_count() == 1) {
    std::shared_ptr<S> parent = std::move(top->parent);
    top = std::move(parent);
  }
  top.reset();
}

// Compares by value, because two highlighters build their own nodes for the same scopes. Once the
// walks meet in a shared node, the rest is the same too.
bool same_scopes(const ScopeStack* a, const ScopeStack* b) {
  for (; a != nullptr && b != nullptr; a = a->parent.get(), b = b->parent.get()) {
    if (a == b) return true;
    if (a->scope != b->scope || a->foreground != b->foreground) return false;
  }
  return a == b;
}

}  // namespace

// first_line tells whether the first line given is the text's first, where \A may match. The root
// state uses one node for both names and content, which counts as having no separate content
// scope.
LineHighlighter::LineHighlighter(const Grammar& grammar, std::shared_ptr<const Theme> theme, bool first_line)
    : grammar_(grammar), theme_(std::move(theme)), first_line_(first_line) {
  const Rule& root = grammar_.rule(grammar_.root_rule());
  auto scopes = std::make_shared<ScopeStack>();
  if (root.name) {
    scopes->scope = *root.name;
    scopes->foreground = theme_->resolve(nullptr, *root.name, theme_->default_foreground());
  } else {
    scopes->scope = "unknown";
    scopes->foreground = theme_->default_foreground();
  }
  stack_ = std::make_shared<State>();
  stack_->rule = grammar_.root_rule();
  stack_->names = scopes;
  stack_->content = scopes;
}

LineHighlighter::~LineHighlighter() { release(stack_); }

LineHighlighter::Checkpoint::~Checkpoint() { release(state_); }

// `enter` and `anchor` are left out: every line starts by clearing them.
bool LineHighlighter::Checkpoint::operator==(const Checkpoint& other) const {
  // Two chains are equal when they would colour all following lines alike. They are compared from
  // the top down, and a shared state ends the walk early.
  const State* a = state_.get();
  const State* b = other.state_.get();
  for (; a != nullptr && b != nullptr; a = a->parent.get(), b = b->parent.get()) {
    if (a == b) return true;
    if (a->rule != b->rule || a->begin_captured_eol != b->begin_captured_eol) return false;
    // The filled-in pattern counts, not just the rule: with the end "^\1$", blocks opened by "<<A"
    // and "<<B" differ in nothing but this text.
    if ((a->end_rule == nullptr) != (b->end_rule == nullptr) || (a->end_rule && *a->end_rule != *b->end_rule))
      return false;
    // The tokenizer tells a rule's content scope from its name by identity.
    if ((a->names == a->content) != (b->names == b->content)) return false;
    if (!same_scopes(a->names.get(), b->names.get()) || !same_scopes(a->content.get(), b->content.get()))
      return false;
  }
  // Both are null here only if the chains have the same depth.
  return a == b;
}

// Copies the whole chain, root first, because highlight writes enter and anchor into its states
// and must not write into those of the checkpoint. The scope nodes stay shared, which keeps names
// and content identical where they were. The checkpoint must hold a state, as tokenize reads the
// top one without a test.
void LineHighlighter::start_from(const Checkpoint& at) {
  std::vector<const State*> chain;
  for (const State* s = at.state_.get(); s != nullptr; s = s->parent.get()) chain.push_back(s);
  StatePtr copy;
  for (auto s = chain.rbegin(); s != chain.rend(); ++s) {
    auto next = std::make_shared<State>(**s);
    next->parent = std::move(copy);
    // As a highlighter going on would leave them before its next line.
    next->enter = -1;
    next->anchor = -1;
    copy = std::move(next);
  }
  release(stack_);
  stack_ = std::move(copy);
}

// Gives the text from last_end up to end the colour of these scopes. An end already passed is
// ignored, so callers may report overlapping ranges. An entry is added when the colour changes: A
// up to 3, A up to 5 and B up to 7 leave the starts (0, A) and (5, B).
void LineHighlighter::Tokens::produce(const ScopeStack& scopes, int end) {
  if (last_end >= end) return;
  if (starts.empty() || starts.back().second != scopes.foreground) starts.emplace_back(last_end, scopes.foreground);
  last_end = end;
}

// A name may hold several scopes: "a b" pushes "a" and then "b" onto it. Without a name the very
// same base comes back, and tokenize relies on that identity to see that there is no content
// scope.
ScopeStackPtr LineHighlighter::push_scopes(const ScopeStackPtr& base, const std::optional<std::string>& name) const {
  if (!name) return base;
  ScopeStackPtr at = base;
  std::string_view rest = *name;
  while (true) {
    const std::size_t space = rest.find(' ');
    const std::string_view one = rest.substr(0, space);
    // The same scope on the same parent gives the same node, so its colour is resolved once while
    // the entry lives. The node holds its parent, so no other node can take the address used in
    // the key.
    if (auto it = scope_nodes_.find({at.get(), one}); it != scope_nodes_.end()) {
      at = it->second;
    } else {
      auto node = std::make_shared<ScopeStack>();
      node->parent = at;
      node->scope = std::string(one);
      node->foreground = theme_->resolve(at.get(), one, at ? at->foreground : theme_->default_foreground());
      // Dropping the table loses no scope in use, as the states hold their nodes themselves.
      if (scope_nodes_.size() > 4096) scope_nodes_.clear();
      scope_nodes_.emplace(ScopeKey{at.get(), node->scope}, node);
      at = std::move(node);
    }
    if (space == std::string_view::npos) return at;
    rest.remove_prefix(space + 1);
  }
}

// Resolving writes the current meaning of \A and \G into the pattern, so the resolved text serves
// as the key. The table owns the regex: the pointer lasts until a later miss clears the table, so
// it is for immediate use.
const Regex* LineHighlighter::dynamic_regex(const std::string& source, bool has_anchor, bool allow_a, bool allow_g) {
  RegexSource s;
  s.source = source;
  s.has_anchor = has_anchor;
  const std::string pattern = s.resolved(allow_a, allow_g);
  auto it = dynamic_.find(pattern);
  if (it == dynamic_.end()) {
    if (dynamic_.size() > 4096) dynamic_.clear();
    it = dynamic_.emplace(pattern, Regex::compile(pattern)).first;
  }
  return it->second.get();
}

// Finds the match of the rule's patterns that starts nearest after pos; of several with the same
// start, the pattern listed first wins. False means either no match or a failed search, so callers
// must look at failed_ to tell them apart.
bool LineHighlighter::find(const Rule& rule, const std::string* dynamic, std::string_view text, std::uint64_t text_id,
                           int pos, bool allow_a, bool allow_g, bool for_while, Found& out) {
  const Scanner& scanner = grammar_.scanner(rule, allow_a, allow_g, for_while);
  // Grown before the loop: it keeps a pointer into the entries.
  if (dense_.size() < grammar_.slot_count()) dense_.resize(grammar_.slot_count() + 256);
  // A nested tokenize on a captured part leaves the index of that part behind; coming back to the
  // line builds it anew.
  if (index_text_id_ != text_id) {
    index_ = TextIndex(text);
    index_text_id_ = text_id;
  }
  int best = -1;
  int best_start = std::numeric_limits<int>::max();
  const std::vector<Capture>* best_captures = nullptr;
  thread_local std::vector<Capture> scratch;
  for (std::size_t i = 0; i < scanner.regexes.size(); ++i) {
    const Regex* re = scanner.regexes[i];
    if (static_cast<int>(i) == scanner.dynamic)
      re = dynamic_regex(dynamic != nullptr ? *dynamic : std::string(), scanner.dynamic_anchor, allow_a, allow_g);
    if (re == nullptr) continue;
    Cached* entry;
    // A regex without a slot, or with one past the end of the table, is kept by its id instead.
    if (const std::uint32_t slot = re->slot(); slot != Regex::kNoSlot && slot < dense_.size()) {
      entry = &dense_[slot];
    } else {
      entry = &cache_[re->id()];
    }
    Cached& c = *entry;
    // A search of this text from no later than here that found nothing,
    // or found a match still ahead, stands for this one too; not so with
    // \G, whose meaning moves with the start.
    const bool known = !re->uses_search_anchor() && c.text_id == text_id && c.position <= pos &&
                       (!c.found || c.captures[0].start >= pos);
    if (!known) {
      const SearchResult r = re->search(text, static_cast<std::size_t>(pos), scratch, &index_);
      if (r == SearchResult::Error) {
        failed_ = true;
        return false;
      }
      c.text_id = text_id;
      c.position = pos;
      c.found = r == SearchResult::Match;
      if (c.found) c.captures.swap(scratch);
    }
    if (!c.found) continue;
    const int start = c.captures[0].start;
    if (start < best_start) {
      best_start = start;
      best = static_cast<int>(i);
      best_captures = &c.captures;
      // Nothing can start earlier than pos, and a later pattern loses a tie, so the others need no
      // search.
      if (start == pos) break;
    }
  }
  if (best < 0) return false;
  out.rule_id = scanner.rule_ids[static_cast<std::size_t>(best)];
  out.captures.assign(best_captures->begin(), best_captures->end());
  return true;
}

// Returns false for a failed search alone; whether there was a match is told by found. The matches
// are swapped rather than copied, so the buffers in own_, best_ and next_ are reused. The result
// is in out before captures are handled, so a nested tokenize may overwrite those three.
bool LineHighlighter::match_rule_or_injections(std::string_view text, std::uint64_t text_id, bool first_line, int pos,
                                               const StatePtr& stack, int anchor, Found& out, bool& found) {
  const Rule& rule = grammar_.rule(stack->rule);
  Found& own = own_;
  const bool have_own = find(rule, stack->end_rule.get(), text, text_id, pos, first_line, pos == anchor, false, own);
  if (failed_) return false;
  const auto& injections = grammar_.injections();
  if (injections.empty()) {
    found = have_own;
    if (have_own) std::swap(out, own);
    return true;
  }
  ScopeNames scopes;
  // The chain runs from the innermost scope out, while the injections get the names outermost
  // first.
  for (const ScopeStack* s = stack->content.get(); s != nullptr; s = s->parent.get()) scopes.push_back(s->scope);
  std::reverse(scopes.begin(), scopes.end());
  int best_start = std::numeric_limits<int>::max();
  Found& best = best_;
  Found& f = next_;
  bool have_best = false;
  int best_priority = 0;
  for (const Injection& inj : injections) {
    if (!inj.matches(scopes)) continue;
    if (!find(grammar_.rule(inj.rule_id), nullptr, text, text_id, pos, first_line, pos == anchor, false, f)) {
      if (failed_) return false;
      continue;
    }
    const int start = f.captures[0].start;
    // On a tie the injection listed first stays.
    if (start >= best_start) continue;
    best_start = start;
    std::swap(best, f);
    have_best = true;
    best_priority = inj.priority;
    if (start == pos) break;
  }
  if (!have_best) {
    found = have_own;
    if (have_own) std::swap(out, own);
    return true;
  }
  found = true;
  if (!have_own) {
    std::swap(out, best);
    return true;
  }
  const int own_start = own.captures[0].start;
  // An injection wins if it starts earlier, or at the same place with priority -1. With both at 5,
  // an injection of another priority yields to the rule's own match.
  if (best_start < own_start || (best_priority == -1 && best_start == own_start)) std::swap(out, best);
  else std::swap(out, own);
  return true;
}

// Colours the groups of one match; rules[i] is the rule for group i, 0 for none. Groups are
// numbered by where they open, so a stack of those still open is enough to nest them. With group 1
// at 0 to 10 and group 2 at 3 to 5, this yields group 1 up to 3, group 2 up to 5 and group 1 again
// up to 10.
void LineHighlighter::handle_captures(std::string_view text, bool first_line, const StatePtr& stack, Tokens& tokens,
                                      const std::vector<int>& rules, const std::vector<Capture>& captures) {
  if (rules.empty()) return;
  struct Local {
    ScopeStackPtr scopes;
    int end;
  };
  std::vector<Local> local;
  const std::size_t n = std::min(rules.size(), captures.size());
  const int max_end = captures[0].end;
  for (std::size_t i = 0; i < n; ++i) {
    if (rules[i] == 0) continue;
    const Capture& c = captures[i];
    // A group that took no part in the match or is empty has nothing to colour.
    if (c.start < 0 || c.length() == 0) continue;
    // A group inside a lookahead can lie past the end of the match; that text belongs to later
    // matches.
    if (c.start > max_end) break;
    while (!local.empty() && local.back().end <= c.start) {
      tokens.produce(*local.back().scopes, local.back().end);
      local.pop_back();
    }
    tokens.produce(local.empty() ? *stack->content : *local.back().scopes, c.start);
    const Rule& rule = grammar_.rule(rules[i]);
    if (rule.retokenize_with != 0) {
      const ScopeStackPtr names = push_scopes(stack->content, rule.name_for(text, &captures));
      const ScopeStackPtr content = push_scopes(names, rule.content_name_for(text, captures));
      auto inner = std::make_shared<State>();
      inner->parent = stack;
      inner->rule = rule.retokenize_with;
      inner->enter = c.start;
      inner->anchor = -1;
      inner->names = names;
      inner->content = content;
      // Captures whose patterns capture again nest without bound in a
      // grammar that loops; no sound grammar goes this deep.
      if (++capture_depth_ > kMaxCaptureDepth) {
        failed_ = true;
        return;
      }
      // The text is cut at the group's end but not at its start, so positions stay those of the
      // line. It gets a new number because cached matches of the full line might run past the cut.
      // The returned state is dropped: what opens inside a group does not outlive it.
      tokenize(text.substr(0, static_cast<std::size_t>(c.end)), next_text_id_++, first_line && c.start == 0, c.start,
               inner, tokens, false);
      --capture_depth_;
      if (failed_) return;
      continue;
    }
    if (auto name = rule.name_for(text, &captures)) {
      const ScopeStackPtr& base = local.empty() ? stack->content : local.back().scopes;
      local.push_back({push_scopes(base, name), c.end});
    }
  }
  while (!local.empty()) {
    tokens.produce(*local.back().scopes, local.back().end);
    local.pop_back();
  }
}

// Runs the rules from pos to the end of the text and returns the stack left open there. States
// that stack_ may still refer to are replaced by changed copies, not written to, so that a failed
// line leaves the old stack as it was.
LineHighlighter::StatePtr LineHighlighter::tokenize(std::string_view text, std::uint64_t text_id, bool first_line,
                                                    int pos, StatePtr stack, Tokens& tokens, bool check_while) {
  const int length = static_cast<int>(text.size());
  int anchor = -1;
  if (check_while) {
    // \G matches at the start of this line if the begin match of the innermost rule reached the
    // end of its own line.
    anchor = stack->begin_captured_eol ? 0 : -1;
    std::vector<StatePtr> whiles;
    for (StatePtr node = stack; node; node = node->parent)
      if (grammar_.rule(node->rule).kind == Rule::Kind::BeginWhile) whiles.push_back(node);
    // Outermost first: each while pattern goes on where the one before it ended, as with nested
    // quote marks. The first that fails closes its rule and everything inside it.
    while (!whiles.empty()) {
      StatePtr w = whiles.back();
      whiles.pop_back();
      const Rule& rule = grammar_.rule(w->rule);
      Found f;
      const bool ok = find(rule, w->end_rule.get(), text, text_id, pos, first_line, pos == anchor, true, f);
      if (failed_) return stack;
      if (!ok || f.rule_id != kWhileRule) {
        stack = w->parent;
        break;
      }
      if (!f.captures.empty()) {
        tokens.produce(*w->content, f.captures[0].start);
        handle_captures(text, first_line, w, tokens, rule.end_captures, f.captures);
        if (failed_) return stack;
        tokens.produce(*w->content, f.captures[0].end);
        anchor = f.captures[0].end;
        if (f.captures[0].end > pos) {
          pos = f.captures[0].end;
          first_line = false;
        }
      }
    }
  }

  Found m;
  // Each round moves pos forward, or changes the stack at the same place. The tests for a match
  // that did not advance end the line where this could go on for ever.
  while (true) {
    bool found = false;
    if (!match_rule_or_injections(text, text_id, first_line, pos, stack, anchor, m, found)) return stack;
    if (!found) {
      tokens.produce(*stack->content, length);
      return stack;
    }
    const std::vector<Capture>& caps = m.captures;
    const bool advanced = !caps.empty() && caps[0].end > pos;
    if (m.rule_id == kEndRule) {
      const Rule& popped_rule = grammar_.rule(stack->rule);
      tokens.produce(*stack->content, caps[0].start);
      // The end match is coloured by the rule's name without its content scope.
      if (stack->content != stack->names) {
        auto same = std::make_shared<State>(*stack);
        same->content = stack->names;
        stack = std::move(same);
      }
      handle_captures(text, first_line, stack, tokens, popped_rule.end_captures, caps);
      if (failed_) return stack;
      tokens.produce(*stack->content, caps[0].end);
      StatePtr popped = stack;
      stack = stack->parent;
      // Inside the rule \G meant the end of its begin match; outside, it means again what it did
      // before the push.
      anchor = popped->anchor;
      if (!advanced && popped->enter == pos) {
        // Pushed and popped without moving on: stop the line here.
        stack = popped;
        tokens.produce(*stack->content, length);
        return stack;
      }
    } else {
      const Rule& rule = grammar_.rule(m.rule_id);
      tokens.produce(*stack->content, caps[0].start);
      StatePtr before = stack;
      const ScopeStackPtr names = push_scopes(stack->content, rule.name_for(text, &caps));
      auto pushed = std::make_shared<State>();
      pushed->parent = stack;
      pushed->rule = m.rule_id;
      // Both are read at the pop: enter shows whether anything was consumed since the push, and
      // anchor is what \G goes back to.
      pushed->enter = pos;
      pushed->anchor = anchor;
      pushed->begin_captured_eol = caps[0].end == length;
      pushed->names = names;
      pushed->content = names;
      stack = std::move(pushed);
      if (rule.kind == Rule::Kind::BeginEnd || rule.kind == Rule::Kind::BeginWhile) {
        handle_captures(text, first_line, stack, tokens, rule.begin_captures, caps);
        if (failed_) return stack;
        tokens.produce(*stack->content, caps[0].end);
        anchor = caps[0].end;
        const ScopeStackPtr content = push_scopes(names, rule.content_name_for(text, caps));
        // The content scope starts after the begin match, which was coloured by the name alone.
        // Without a content name the pointers are equal and no copy is made.
        if (content != stack->content) {
          auto with = std::make_shared<State>(*stack);
          with->content = content;
          stack = std::move(with);
        }
        // The end depends on what the begin match captured: "<<(\w+)" on "<<EOF" turns the end
        // "^\1$" into "^EOF$". find then uses that text in place of the rule's own pattern.
        if (rule.end.has_back_references) {
          auto with = std::make_shared<State>(*stack);
          with->end_rule = std::make_shared<const std::string>(rule.end.with_back_references(text, caps));
          stack = std::move(with);
        }
        if (!advanced && same_rule_as(before.get(), *stack)) {
          // The same rule again without moving on: stop the line here.
          stack = stack->parent;
          tokens.produce(*stack->content, length);
          return stack;
        }
      } else {
        // A rule without an end is pushed just so that its captures nest under its name, and it is
        // popped at once.
        handle_captures(text, first_line, stack, tokens, rule.captures, caps);
        if (failed_) return stack;
        tokens.produce(*stack->content, caps[0].end);
        stack = stack->parent;
        // An empty match would be found here again without end, so the rest of the line takes the
        // current colour. One more rule is closed with it, but never the root.
        if (!advanced) {
          if (stack->parent) stack = stack->parent;
          tokens.produce(*stack->content, length);
          return stack;
        }
      }
    }
    if (caps[0].end > pos) {
      pos = caps[0].end;
      // \A cannot match once some text has been consumed.
      first_line = false;
    }
  }
}

// Gives pieces whose lengths add up to the line's, and none for an empty line. On failure pieces
// stays empty, stack_ keeps the rules open before the line, and every later call fails as well.
bool LineHighlighter::highlight(std::string_view line, std::vector<Piece>& pieces) {
  pieces.clear();
  if (failed_) return false;
  if (!started_) {
    started_ = true;
  } else {
    first_line_ = false;
    // These positions belong to the previous line. A rule entered at 0 there would otherwise pass
    // for one entered at 0 here, and an empty end match at 0 would stop the line.
    for (State* s = stack_.get(); s != nullptr; s = s->parent.get()) {
      s->enter = -1;
      s->anchor = -1;
    }
  }
  line_.assign(line);
  // Patterns may match the line break, and a begin match that includes it is what sets
  // begin_captured_eol. The pieces leave it out again.
  line_ += '\n';
  // Entries of earlier texts are told apart by their text number.
  if (cache_.size() > 256) cache_.clear();
  Tokens tokens;
  StatePtr next = tokenize(line_, next_text_id_++, first_line_, 0, stack_, tokens, true);
  if (failed_) {
    // Frees what this line pushed; the states below are shared with stack_ and stay.
    release(next);
    return false;
  }
  release(stack_);
  stack_ = std::move(next);

  const int length = static_cast<int>(line.size());
  // An entry ends where the next one starts, cut to the line without its break. For "ab" with the
  // starts (0, A) and (2, B) there is one piece, A with length 2, since B covers the break alone.
  for (std::size_t i = 0; i < tokens.starts.size(); ++i) {
    const int start = tokens.starts[i].first;
    if (start >= length) break;
    const int end = i + 1 < tokens.starts.size() ? std::min(tokens.starts[i + 1].first, length) : length;
    if (end > start) pieces.push_back({tokens.starts[i].second, static_cast<std::size_t>(end - start)});
  }
  if (pieces.empty() && length > 0) pieces.push_back({stack_->content->foreground, line.size()});
  return true;
}

}  // namespace tui::syntax
