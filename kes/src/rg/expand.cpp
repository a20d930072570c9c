/*
 * Has rg search a second time to learn what a replacement expands to, and ties each expansion to a
 * submatch of the first search. The replacement is wrapped in random markers, the output is cut at
 * them, and the records are paired with the known submatches by path and order. The group texts
 * are built on the same run: one replacement names all the groups, and its expansion is split
 * again. Results are keyed by pointers into the caller's items, which must therefore outlive them
 * and stay unchanged.
 */
#include "rg/expand.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <random>
#include <vector>

#include "common/process.h"
#include "common/utf8.h"

namespace rg::exec {
namespace {

using ui::line::item::ItemKind;
using ui::line::item::SubItem;

// Options of the user's that would change the shape of rg's standard
// output; those that change the matches stay.
constexpr std::array<std::string_view, 12> kShapeOptions = {
    "-b",       "--byte-offset", "--vimgrep", "--passthru", "--passthrough", "-p",
    "--pretty", "--json",        "--stats",   "--heading",  "--no-filename", "-I"};

// The prefix tests catch an option with its value joined on, such as --path-separator=/, where an
// exact comparison would miss it.
bool shapes_output(std::string_view arg) {
  if (std::ranges::find(kShapeOptions, arg) != kShapeOptions.end()) return true;
  // The JSON output keeps the system's separator: so must this one.
  return arg.starts_with("--field-match-separator") ||
         arg.starts_with("--field-context-separator") || arg.starts_with("--path-separator");
}

// A marker no file holds by chance nor by design: drawn for the run.
std::string marker() {
  static constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device device;
  std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
  // The control character ends a reference written without braces. For a replacement of $1, a
  // marker starting with a letter would be read as part of the group's name. The rest is letters
  // and digits, so rg takes no marker for a reference.
  std::string out = "\x1f";
  for (int i = 0; i < 24; ++i) out += kAlphabet[pick(device)];
  return out;
}

}  // namespace

// A saved JSON file leaves no search to repeat, and a fixed string has no groups. Any $ is enough,
// even an escaped one: a$$b goes to rg too, which turns it into a$b.
bool expands_with_rg(const cli::CliArgs& args, std::string_view replacement) {
  return !args.json_file && !args.fixed_strings && args.patterns.size() == 1 &&
         args.matching_settings.engine != cli::RegexEngine::Pcre2 &&
         replacement.find('$') != std::string_view::npos;
}

common::Result<model::replacement::RgExpansions> expand_with_rg(
    const cli::CliArgs& args, std::string_view replacement, const ui::line::item::ItemList& items,
    const RunOptions& options) {
  // Each file's submatches in order, as rg gives them again.
  struct FileSubs {
    // In the order of the first search, which is the order the new records are checked against.
    std::vector<const SubItem*> subs;
    // Index of the first submatch without an expansion; it equals subs.size() once all are paired.
    std::size_t next = 0;
    // Set at the first difference; later records of the file are then skipped and its earlier
    // pairs removed at the end.
    bool broken = false;
  };
  std::unordered_map<std::string, FileSubs> files;
  for (const auto& item : items) {
    if (item.kind != ItemKind::Match) continue;
    FileSubs& f = files[item.path().to_vec()];
    for (const SubItem& sub : item.sub_items()) f.subs.push_back(&sub);
  }

  const std::string open = marker(), middle = marker(), close = marker();
  std::vector<std::string> argv = args.rg_args();
  std::erase_if(argv, shapes_output);
  // Looked up after the removal above, which shifts elements and would leave an earlier iterator
  // invalid. Without a "--" this is the end of the list.
  auto tail = std::ranges::find(argv, std::string("--"));
  // Each match becomes a record of its own: path, NUL, open, expansion, middle, the match itself
  // from ${0}, close. Line numbers, columns, headings and colours would put bytes between these
  // pieces. Standing after the user's options, a setting such as --color=never wins over an
  // earlier one.
  std::vector<std::string> own = {
      "--no-config",     "--no-binary",
      "--no-text",       "--only-matching",
      "--with-filename", "--null",
      "--no-heading",    "--no-line-number",
      "--no-column",     "--color=never",
      "--no-trim",       "--context=0",
      "--max-columns=0", fmt::format("--replace={}{}{}${{0}}{}", open, replacement, middle, close)};
  // Without a path rg prints a.txt rather than ./a.txt, and the records would not be found under
  // the paths of the first search.
  if (!args.has_paths()) own.push_back(".");
  argv.insert(tail, own.begin(), own.end());
  // Done last, because inserting at the front would have invalidated tail.
  argv.insert(argv.begin(), options.program);

  auto ran = common::run_process({.argv = argv, .env = options.env});
  if (!ran) {
    if (ran.error().os_errno() == ENOENT) {
      return common::fail(
          "Failed to find `rg`! Please make sure it's installed and available in PATH.");
    }
    return common::fail(
        fmt::format("An error occurred when running `rg`:\n\n{}", ran.error().message()));
  }
  // Exit 1 and nothing said: no match any more, so no file has its groups.
  const bool none = ran->status.code == 1 && ran->err.empty();
  // Output printed before a failure is not used: an incomplete search could pass for changed
  // files.
  if (!ran->status.success() && !none) {
    return common::fail(
        fmt::format("An error occurred when running `rg`:\n\n{}", common::lossy_utf8(ran->err)));
  }

  model::replacement::RgExpansions out;
  // Records: path NUL open expansion middle match close, then the line
  // terminator.
  std::string_view rest = ran->out;
  while (!rest.empty()) {
    const std::size_t nul = rest.find('\0');
    // The first NUL ends the path, as no path can contain one. Anything but the open marker behind
    // it means the output is out of step, and the call fails rather than guess.
    if (nul == std::string_view::npos || rest.substr(nul + 1, open.size()) != open) {
      return common::fail("rg's replacement output could not be read");
    }
    const std::string path(rest.substr(0, nul));
    const std::size_t start = nul + 1 + open.size();
    const std::size_t mid = rest.find(middle, start);
    // A missing middle marker is carried on as npos, so one check covers both. Searching for
    // markers instead of line ends lets matches and expansions span lines.
    const std::size_t end =
        mid == std::string_view::npos ? mid : rest.find(close, mid + middle.size());
    if (end == std::string_view::npos) {
      return common::fail("rg's replacement output could not be read");
    }
    const std::string_view expansion = rest.substr(start, mid - start);
    const std::string_view matched = rest.substr(mid + middle.size(), end - mid - middle.size());
    rest.remove_prefix(end + close.size());
    // Takes off CRLF or a single byte, and nothing if the output ends right after the close
    // marker.
    rest.remove_prefix(rest.starts_with("\r\n") ? 2 : std::min<std::size_t>(rest.size(), 1));

    auto it = files.find(path);
    // A file without matches in the first search has no submatch to pair with.
    if (it == files.end()) continue;
    FileSubs& f = it->second;
    if (f.broken) continue;
    // The same matches in the same order, or none of the file's count.
    if (f.next == f.subs.size() || f.subs[f.next]->match.to_vec() != matched) {
      f.broken = true;
      continue;
    }
    out.emplace(f.subs[f.next++], std::string(expansion));
  }
  // Also catches files that gave too few records. With three submatches and two records, the two
  // pairs already stored are removed, so a file has all its expansions or none.
  for (auto& [path, f] : files) {
    if (f.broken || f.next != f.subs.size()) {
      for (const SubItem* s : f.subs) out.erase(s);
    }
  }
  return out;
}

common::Result<model::replacement::GroupTexts> group_texts_with_rg(
    const cli::CliArgs& args, const ui::line::item::ItemList& items, const RunOptions& options) {
  model::replacement::GroupTexts groups;
  const std::string_view pattern =
      args.patterns.empty() ? std::string_view() : std::string_view(args.patterns[0]);
  constexpr std::size_t kMostGroups = 100;
  // Group 0 is the extra one. Escaped and non-capturing parentheses are counted too, so the number
  // may be too high but below the cap never too low: (a)(?:b) gives 3, and rg expands the missing
  // group 2 to nothing.
  groups.numbered = std::min<std::size_t>(
                        static_cast<std::size_t>(std::ranges::count(pattern, '(')), kMostGroups) +
                    1;
  // Finds (?P<name> and (?<name>. A lookbehind such as (?<= has no name character after the < and
  // is passed over, as is a name not closed by >.
  for (std::size_t at = pattern.find("(?"); at != std::string_view::npos;
       at = pattern.find("(?", at + 2)) {
    std::size_t n = at + 2;
    if (pattern.substr(n, 1) == "P") ++n;
    if (pattern.substr(n, 1) != "<") continue;
    const std::size_t from = ++n;
    while (n < pattern.size() &&
           (std::isalnum(static_cast<unsigned char>(pattern[n])) || pattern[n] == '_'))
      ++n;
    if (n == from || n == pattern.size() || pattern[n] != '>') continue;
    const std::string name(pattern.substr(from, n - from));
    if (std::ranges::find(groups.names, name) == groups.names.end()) groups.names.push_back(name);
  }
  const std::string separator = marker();
  std::string tpl;
  // For (?<y>a) the template is ${0}, ${1} and ${y} with the separator between them. The braces
  // keep each reference apart from what follows.
  for (std::size_t i = 0; i < groups.numbered; ++i)
    tpl += fmt::format("{}${{{}}}", i ? separator : "", i);
  for (const std::string& name : groups.names) tpl += fmt::format("{}${{{}}}", separator, name);

  auto expanded = expand_with_rg(args, tpl, items, options);
  if (!expanded) return std::unexpected(std::move(expanded.error()));
  const std::size_t parts = groups.numbered + groups.names.size();
  for (auto& [sub, text] : *expanded) {
    std::vector<std::string> texts;
    texts.reserve(parts);
    std::string_view rest = text;
    // Cuts at most parts - 1 times and leaves the remainder as the last text. A missing separator
    // ends the loop early, and the count below then rejects the submatch.
    for (std::size_t i = 0; i + 1 < parts; ++i) {
      const std::size_t cut = rest.find(separator);
      if (cut == std::string_view::npos) break;
      texts.emplace_back(rest.substr(0, cut));
      rest.remove_prefix(cut + separator.size());
    }
    texts.emplace_back(rest);
    // A group text holding the separator would shift the rest: none then.
    if (texts.size() == parts) groups.by_submatch.emplace(sub, std::move(texts));
  }
  return groups;
}

}  // namespace rg::exec
