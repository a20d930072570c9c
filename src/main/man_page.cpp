/*
 * Turns a command description into roff source, built as one string from top to bottom. Small
 * helpers return finished fragments for names, options and value lists; man_page joins them in
 * section order, and subcommands appends to the same string as it descends the command tree.
 * Escaping comes before markup: text goes through roff first and gets its font codes and requests
 * afterwards, because a second pass would turn their backslashes into printed text.
 */
#include "main/man_page.h"

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "main/parser.h"

namespace veltrane {

namespace {

using cli::Command;
using cli::Option;
using cli::PossibleValue;

// Text safe on a roff text line: backslashes escaped, hyphens as minus signs
// (so options copy and paste), and no line that roff would read as a request.
std::string roff(std::string_view text) {
  std::string out;
  // Starts true because the result may be placed at the start of a line. In the middle of a line
  // the extra \& has no width and prints nothing.
  bool line_start = true;
  for (char c : text) {
    // A line that begins with "." or "'" would be run as a request and vanish from the page:
    // ".git" becomes "\&.git" and prints as .git.
    if (line_start && (c == '.' || c == '\'')) out += "\\&";
    switch (c) {
      case '\\':
        out += "\\e";
        break;
      case '-':
        out += "\\-";
        break;
      default:
        out += c;
    }
    line_start = c == '\n';
  }
  return out;
}

// Paragraphs split at empty lines, each its own .PP.
std::string paragraphs(std::string_view text) {
  std::string out;
  for (;;) {
    const std::size_t end = text.find("\n\n");
    // For the last paragraph end is npos and substr takes all that is left, so an empty text still
    // gives one .PP.
    out += ".PP\n" + roff(text.substr(0, end)) + "\n";
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 2);
  }
  return out;
}

// \fR sets the roman font and does not restore the previous one, so these fragments follow each
// other and cannot be nested.
std::string bold(std::string_view s) { return "\\fB" + roff(s) + "\\fR"; }
std::string italic(std::string_view s) { return "\\fI" + roff(s) + "\\fR"; }

std::string value_list(std::span<const PossibleValue> values) {
  std::string out;
  // One value with help text is enough to give the whole list bullets; otherwise the names share
  // one line. Callers skip empty lists.
  const bool described = std::ranges::any_of(values, [](const auto& v) { return !v.help.empty(); });
  if (described) {
    out += ".RS\n.PP\nPossible values:\n";
    for (const auto& v : values) out += fmt::format(".IP \\(bu 2\n{}: {}\n", bold(v.name), roff(v.help));
    out += ".RE\n";
  } else {
    std::string names;
    for (const auto& v : values) names += fmt::format("{}{}", names.empty() ? "" : ", ", bold(v.name));
    out += fmt::format(".RS\n.PP\nPossible values: {}.\n.RE\n", names);
  }
  return out;
}

std::string option_item(const Option& o) {
  // .TP takes the next input line as its tag, so the name and its value must stay on one line.
  std::string out = ".TP\n" + bold(fmt::format("--{}", o.name));
  if (!o.is_flag()) out += "=" + italic(o.value_name);
  out += "\n" + roff(o.help);
  // .PP goes back to the current margin, so later blocks are wrapped in .RS and .RE to stay
  // indented under their option.
  if (!o.long_help.empty()) out += ".\n.RS\n.PP\n" + roff(o.long_help) + "\n.RE";
  out += "\n";
  if (!o.default_value.empty()) out += fmt::format(".RS\n.PP\nDefault: {}.\n.RE\n", bold(o.default_value));
  if (!o.values.empty()) out += value_list(o.values);
  return out;
}

std::string synopsis(const Command& root) {
  std::string out = ".SH SYNOPSIS\n";
  out += bold(root.name);
  for (const Option& o : root.options) {
    out += " [" + bold(fmt::format("--{}", o.name));
    if (!o.is_flag()) out += "=" + italic(o.value_name);
    out += "]";
  }
  // Help and version are not read from root.options, so they are written out here and again in
  // man_page.
  out += " [" + bold("-h") + "|" + bold("--help") + "]";
  if (!root.version.empty()) out += " [" + bold("-V") + "|" + bold("--version") + "]";
  for (const auto& p : root.positionals) {
    out += " " + roff(cli::positional_display(p));
  }
  // Roff fills text lines into one paragraph; .br keeps the second form on a line of its own.
  out += "\n.br\n" + bold(root.name) + " " + italic("COMMAND") + "\n";
  return out;
}

void subcommands(std::string& out, const Command& c, const std::string& prefix) {
  for (const auto& sub : c.subcommands) {
    // The prefix grows by a word at each level, so "configure" below "git" is listed as "veltrane
    // git configure", after its parent.
    const std::string name = prefix + " " + std::string(sub.name);
    std::string head = bold(name);
    for (const auto& p : sub.positionals) head += " " + italic(cli::positional_display(p));
    out += ".TP\n" + head + "\n";
    const std::string_view about = sub.long_about.empty() ? sub.about : sub.long_about;
    // The first paragraph becomes the body of the .TP entry, and the rest goes into an indented
    // block.
    const std::size_t split = about.find("\n\n");
    out += roff(about.substr(0, split)) + "\n";
    if (split != std::string_view::npos) {
      out += ".RS\n" + paragraphs(about.substr(split + 2)) + ".RE\n";
    }
    for (const auto& p : sub.positionals) {
      out += ".RS\n.PP\n" + italic(p.value_name) + ": " + roff(p.help) + ".\n.RE\n";
      if (!p.values.empty()) out += value_list(p.values);
    }
    subcommands(out, sub, name);
  }
}

}  // namespace

std::string man_page(const Command& root) {
  std::string out;
  // The man macros set up the page from .TH, so it has to come before any section.
  out += fmt::format(".TH {} 1 \"{} {}\"\n", root.name, root.name, root.version);
  out += ".SH NAME\n" + roff(root.name) + " \\- " + roff(root.about) + "\n";
  out += synopsis(root);
  out += ".SH DESCRIPTION\n" + paragraphs(root.long_about.empty() ? root.about : root.long_about);
  out += ".SH OPTIONS\n";
  for (const Option& o : root.options) out += option_item(o);
  out += ".TP\n" + bold("-h") + ", " + bold("--help") + "\nPrint help.\n";
  if (!root.version.empty()) out += ".TP\n" + bold("-V") + ", " + bold("--version") + "\nPrint version.\n";
  for (const auto& p : root.positionals) {
    out += ".TP\n" + italic(cli::positional_display(p)) + "\n" + roff(p.help) + ".\n";
  }
  out += ".SH COMMANDS\n";
  subcommands(out, root, std::string(root.name));
  // All of after_help lands under this heading, so anything else added to that text would read as
  // an exit status.
  if (!root.after_help.empty()) out += ".SH \"EXIT STATUS\"\n" + paragraphs(root.after_help);
  out += fmt::format(".SH VERSION\nv{}\n", root.version);
  return out;
}

}  // namespace veltrane
