/*
 * Turns a command description into its usage, version and help texts. help_text first collects the
 * rows for subcommands, positionals and options, then measures the widest left part over all three
 * lists, and only then prints the sections, so that descriptions line up across the whole screen.
 * Each row carries its short text unwrapped, since the column is not known until then, and its
 * long text already laid out. wrap does the line filling for both forms and relies on its caller
 * to have placed the first line's indent.
 */
#include "main/help.h"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "common/text_width.h"
#include "main/parser.h"

namespace veltrane::cli {

namespace {

constexpr std::size_t kLongIndent = 10;

struct Entry {
  std::string left;  // "      --mode <MODE>"
  std::string text;  // the short description
  // Already wrapped and indented. When empty, section falls back to the short layout for this row,
  // even in the long form.
  std::string long_text;
};

// Tells whether "--help" has more to say than "-h". One described value of one option is enough,
// because the short form lists values by name only.
bool has_long_texts(const Command& command) {
  if (!command.long_about.empty()) return true;
  return std::ranges::any_of(command.options, [](const Option& o) {
    return !o.long_help.empty() ||
           std::ranges::any_of(o.values, [](const PossibleValue& v) { return !v.help.empty(); });
  });
}

// For a default of "auto" and the values auto and never, the help gets " [default: auto] [possible
// values: auto, never]" appended.
std::string short_text(std::string_view help, std::string_view default_value,
                       std::span<const PossibleValue> values) {
  std::string out(help);
  if (!default_value.empty()) out += fmt::format(" [default: {}]", default_value);
  if (!values.empty()) out += fmt::format(" [possible values: {}]", value_names(values));
  return out;
}

std::string indent_lines(std::string_view text, std::size_t indent) {
  return wrap(text, indent, kHelpWidth);
}

std::string long_text(std::string_view help, std::string_view extra, std::string_view default_value,
                      std::span<const PossibleValue> values) {
  const std::string pad(kLongIndent, ' ');
  std::string out = pad + indent_lines(help, kLongIndent);
  // The full stop is added only when a paragraph follows, so a help text is expected to come
  // without one.
  if (!extra.empty()) out += ".\n\n" + pad + indent_lines(extra, kLongIndent);
  const bool described =
      std::ranges::any_of(values, [](const PossibleValue& v) { return !v.help.empty(); });
  if (described) {
    std::size_t name_width = 0;
    // The extra 1 is for the colon. With the values "on" and "auto" the width is 5, both heads
    // take 8 columns, and each description starts, and wraps, at column 18.
    for (const auto& v : values) name_width = std::max(name_width, v.name.size() + 1);
    out += "\n\n" + pad + "Possible values:";
    for (const auto& v : values) {
      const std::string head = fmt::format("- {:<{}} ", fmt::format("{}:", v.name), name_width);
      out += "\n" + pad + head + indent_lines(v.help, kLongIndent + head.size());
    }
  }
  // Ends the line above; the newline that starts each bracket then makes a blank line. With both
  // brackets present they stand on adjacent lines.
  if (!default_value.empty() || (!values.empty() && !described)) out += "\n";
  if (!default_value.empty()) out += fmt::format("\n{}[default: {}]", pad, default_value);
  if (!values.empty() && !described)
    out += fmt::format("\n{}[possible values: {}]", pad, value_names(values));
  return out;
}

std::vector<Entry> command_entries(const Command& command) {
  std::vector<Entry> entries;
  for (const auto& sub : command.subcommands) {
    entries.push_back({fmt::format("  {}", sub.name), std::string(sub.about), {}});
  }
  // The help subcommand has no Command of its own, so its row is added by hand after the others.
  entries.push_back({"  help", std::string(kHelpAbout), {}});
  return entries;
}

std::vector<Entry> positional_entries(const Command& command) {
  std::vector<Entry> entries;
  for (const auto& p : command.positionals) {
    entries.push_back({fmt::format("  {}", positional_display(p)), short_text(p.help, {}, p.values),
                       long_text(p.help, {}, {}, p.values)});
  }
  return entries;
}

std::vector<Entry> option_entries(const Command& command, bool is_root) {
  std::vector<Entry> entries;
  for (const auto& o : command.options) {
    // Six blanks are as wide as "  -h, ", which puts each long option right under "--help".
    entries.push_back({fmt::format("      {}", option_display(o)),
                       short_text(o.help, o.default_value, o.values),
                       long_text(o.help, o.long_help, o.default_value, o.values)});
  }
  const bool more = has_long_texts(command);
  entries.push_back({"  -h, --help", more ? "Print help (see more with '--help')" : "Print help",
                     std::string(kLongIndent, ' ') +
                         (more ? "Print help (see a summary with '-h')" : "Print help")});
  if (is_root && !command.version.empty()) {
    entries.push_back({"  -V, --version", "Print version",
                       std::string(kLongIndent, ' ') + "Print version"});
  }
  return entries;
}

void section(std::string& out, std::string_view title, const std::vector<Entry>& entries,
             std::size_t column, bool long_form) {
  if (entries.empty()) return;
  out += fmt::format("{}:\n", title);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    if (long_form && !e.long_text.empty()) {
      if (i > 0) out += "\n";
      out += e.left + "\n" + e.long_text + "\n";
    } else {
      // The column must be at least as wide as the left part, or the unsigned subtraction wraps
      // round. help_text ensures it by taking the maximum over all rows plus 2.
      const std::size_t width = common::text_width(e.left);
      out += e.left + std::string(column - width, ' ') + wrap(e.text, column, kHelpWidth) + "\n";
    }
  }
  out += "\n";
}

}  // namespace

// Fills lines greedily: with indent 2 and width 10, "aaaa bbbb cc" becomes "aaaa", then "  bbbb
// cc", since bbbb would have ended at column 11. Runs of blanks shrink to one, and newlines in the
// text are kept.
std::string wrap(std::string_view text, std::size_t indent, std::size_t width) {
  std::string out;
  const std::string pad(indent, ' ');
  std::size_t column = indent;
  bool line_start = true;
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (text[pos] == '\n') {
      out += '\n';
      ++pos;
      // An empty line stays empty: no trailing blanks.
      if (pos < text.size() && text[pos] != '\n') out += pad;
      column = indent;
      line_start = true;
      continue;
    }
    if (text[pos] == ' ') {
      ++pos;
      continue;
    }
    std::size_t end = text.find_first_of(" \n", pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(pos, end - pos);
    const std::size_t w = common::text_width(word);
    // A word too long for the width stays whole. Without the line_start test it would get a
    // needless break before it.
    if (!line_start && column + 1 + w > width) {
      out += '\n' + pad;
      column = indent;
      line_start = true;
    }
    if (!line_start) {
      out += ' ';
      ++column;
    }
    out += word;
    column += w;
    line_start = false;
    pos = end;
  }
  return out;
}

std::string value_names(std::span<const PossibleValue> values) {
  std::string out;
  for (const auto& v : values) out += fmt::format("{}{}", out.empty() ? "" : ", ", v.name);
  return out;
}

std::string command_name(CommandPath path) {
  std::string out;
  for (const Command* c : path) out += fmt::format("{}{}", out.empty() ? "" : " ", c->name);
  return out;
}

std::string usage(CommandPath path) {
  // The path must hold at least one command; its last element is the one described.
  const Command& command = *path.back();
  const std::string name = command_name(path);
  std::string line = name;
  if (!command.options.empty()) line += " [OPTIONS]";
  for (const auto& p : command.positionals) line += " " + positional_display(p);
  if (command.subcommands.empty()) return line;
  // A command that takes nothing but a subcommand needs one line. Otherwise a second line follows,
  // indented by the seven columns of "Usage: " so that the names line up.
  if (line == name) return name + " <COMMAND>";
  return fmt::format("{}\n       {} <COMMAND>", line, name);
}

std::string version_text(const Command& root) {
  return fmt::format("{} {}\n", root.name, root.version);
}

std::string help_text(CommandPath path, bool long_help) {
  const Command& command = *path.back();
  std::string out;
  const std::string_view about =
      long_help && !command.long_about.empty() ? command.long_about : command.about;
  if (!about.empty()) out += wrap(about, 0, kHelpWidth) + "\n\n";
  out += fmt::format("Usage: {}\n\n", usage(path));

  const std::vector<Entry> commands =
      command.subcommands.empty() ? std::vector<Entry>{} : command_entries(command);
  const std::vector<Entry> positionals = positional_entries(command);
  const std::vector<Entry> options = option_entries(command, path.size() == 1);
  std::size_t column = 0;
  for (const auto* list : {&commands, &positionals, &options}) {
    for (const auto& e : *list) column = std::max(column, common::text_width(e.left));
  }
  column += 2;
  // Subcommands keep the one-line layout even under "--help", as their rows have no long text.
  section(out, "Commands", commands, column, false);
  section(out, "Arguments", positionals, column, long_help);
  section(out, "Options", options, column, long_help);
  if (!command.after_help.empty()) {
    out += wrap(command.after_help, 0, kHelpWidth) + "\n";
  } else {
    // The options section is never empty, as it has at least the help row, so the text ends in two
    // newlines here and one remains.
    out.pop_back();  // no blank line at the very end
  }
  return out;
}

std::string help_command_text(CommandPath path) {
  const std::string name = command_name(path);
  return fmt::format(
      "{}\n\nUsage: {} help [COMMAND]...\n\nArguments:\n  [COMMAND]...  Print help for the "
      "subcommand(s)\n",
      kHelpAbout, name);
}

}  // namespace veltrane::cli
