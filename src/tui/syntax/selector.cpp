/*
 * Turns a selector string into predicates over a list of scope names. The text is cut into tokens,
 * then a recursive-descent parser walks them once with one shared position, each level returning a
 * closure that the level above wraps. The closures hold their own copies of identifiers and
 * operands, so they outlive the parser, and scopes are compared only when a finished matcher is
 * called.
 */
#include "tui/syntax/selector.h"

#include <memory>

namespace tui::syntax {

namespace {

bool word_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Tokens: "L:"/"R:", identifiers, and the punctuation , | - ( ).
std::vector<std::string> tokenize(std::string_view s) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    // Tested before the identifier branch, which would otherwise take "L:source.js" whole as one
    // name.
    if ((c == 'L' || c == 'R') && i + 1 < s.size() && s[i + 1] == ':') {
      out.emplace_back(s.substr(i, 2));
      i += 2;
      continue;
    }
    if (word_char(c) || c == '.' || c == ':') {
      // A '-' inside a name belongs to it: "a-b" is one token, while "a -b" gives "a", "-" and
      // "b".
      std::size_t j = i + 1;
      while (j < s.size() && (word_char(s[j]) || s[j] == '.' || s[j] == ':' || s[j] == '-')) ++j;
      out.emplace_back(s.substr(i, j - i));
      i = j;
      continue;
    }
    if (c == ',' || c == '|' || c == '-' || c == '(' || c == ')') out.emplace_back(1, c);
    ++i;
  }
  return out;
}

bool is_identifier(const std::string* t) {
  if (t == nullptr || t->empty()) return false;
  for (char c : *t)
    if (word_char(c) || c == '.' || c == ':') return true;
  return false;
}

// The identifiers in order, each somewhere after the one before.
bool path_matches(const std::vector<std::string>& identifiers, const ScopeNames& scopes) {
  if (scopes.size() < identifiers.size()) return false;
  std::size_t last = 0;
  for (const std::string& id : identifiers) {
    bool found = false;
    // Taking the earliest fit leaves the most scopes for the identifiers still to come. For "a c"
    // against a.x, b, c.y, `last` goes to 1 and then 3, so both are found with b skipped.
    for (std::size_t i = last; i < scopes.size(); ++i) {
      if (scope_matches(scopes[i], id)) {
        last = i + 1;
        found = true;
        break;
      }
    }
    if (!found) return false;
  }
  return true;
}

using Matcher = std::function<bool(const ScopeNames&)>;

class Parser {
 public:
  explicit Parser(std::vector<std::string> tokens) : tokens_(std::move(tokens)) {}

  std::vector<SelectorMatcher> parse() {
    std::vector<SelectorMatcher> out;
    while (current() != nullptr) {
      int priority = 0;
      const std::string* t = current();
      if (t->size() == 2 && (*t)[1] == ':') {
        priority = (*t)[0] == 'R' ? 1 : -1;
        next();
      }
      out.push_back({conjunction(), priority});
      // Only a comma leads to another matcher; any other token left here, such as an unpaired ")",
      // ends the parse.
      if (current() == nullptr || *current() != ",") break;
      next();
    }
    return out;
  }

 private:
  const std::string* current() const { return pos_ < tokens_.size() ? &tokens_[pos_] : nullptr; }
  void next() { ++pos_; }
  bool at(const char* s) const { return current() != nullptr && *current() == s; }

  // Returns null, with nothing consumed, when no operand starts at the current token;
  // conjunction() stops on that.
  Matcher operand() {
    if (at("-")) {
      next();
      Matcher negated = operand();
      // `negated` is empty when nothing usable follows the "-", and the matcher is then false for
      // every input.
      return [negated](const ScopeNames& s) { return negated && !negated(s); };
    }
    if (at("(")) {
      next();
      Matcher inner = inner_expression();
      if (at(")")) next();
      return inner;
    }
    if (is_identifier(current())) {
      std::vector<std::string> ids;
      do {
        ids.push_back(*current());
        next();
      } while (is_identifier(current()));
      return [ids](const ScopeNames& s) { return path_matches(ids, s); };
    }
    return nullptr;
  }

  Matcher conjunction() {
    std::vector<Matcher> all;
    for (Matcher m = operand(); m; m = operand()) all.push_back(std::move(m));
    // With no operands collected the loop has nothing to reject, so the matcher accepts
    // everything.
    return [all](const ScopeNames& s) {
      for (const Matcher& m : all)
        if (!m(s)) return false;
      return true;
    };
  }

  Matcher inner_expression() {
    std::vector<Matcher> any;
    while (true) {
      any.push_back(conjunction());
      if (at("|") || at(",")) {
        do next();
        while (at("|") || at(","));
      } else {
        break;
      }
    }
    return [any](const ScopeNames& s) {
      for (const Matcher& m : any)
        if (m(s)) return true;
      return false;
    };
  }

  std::vector<std::string> tokens_;
  std::size_t pos_ = 0;
};

}  // namespace

bool scope_matches(std::string_view scope, std::string_view prefix) {
  if (scope.empty()) return false;
  if (scope == prefix) return true;
  // The dot test keeps "ab" from counting as below "a"; the size test before it keeps the index in
  // range.
  return scope.size() > prefix.size() && scope.starts_with(prefix) && scope[prefix.size()] == '.';
}

std::vector<SelectorMatcher> parse_selector(std::string_view selector) {
  return Parser(tokenize(selector)).parse();
}

}  // namespace tui::syntax
