/*
 * Walks the argument list once, left to right, against a tree of Command descriptions and yields
 * either the matches or a text to print with an exit status. level() handles the words of one
 * command, handing long options to take_option and plain words to take_positional; a subcommand
 * name makes it call itself for the rest of the list with a nested Matches. The stack path_ names
 * the current command for lookups, usage and help, and finish() checks a level once its words are
 * used up. A step that returns an Exit ends the whole parse.
 */
#include "main/parser.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

#include "common/ascii.h"
#include "common/printable.h"
#include "common/utf8.h"
#include "main/help.h"

namespace veltrane::cli {

namespace {

std::string quoted(std::string_view raw) { return common::printable(raw).into_string(); }

class Parser {
 public:
  // Keeps pointers into root and a view of args, so both must outlive the parser. root must also
  // outlive the Matches, whose command fields point into it.
  Parser(const Command& root, std::span<const std::string> args) : args_(args) {
    path_.push_back(&root);
  }

  std::variant<Matches, Exit> run() {
    Matches matches;
    // Index 1 skips the program name.
    if (auto exit = level(matches, 1)) return std::move(*exit);
    return matches;
  }

 private:
  const Command& command() const { return *path_.back(); }
  bool is_root() const { return path_.size() == 1; }

  Exit usage_error(std::string message) const {
    return Exit{kUsageError, fmt::format("error: {}\n\nUsage: {}\n\nFor more information, try "
                                         "'--help'.\n",
                                         message, usage(path_))};
  }

  const Option* find_option(std::string_view name) const {
    for (const auto& option : command().options) {
      if (option.name == name) return &option;
      // An alias leads to the same Option and so to the same id, which makes an alias and the real
      // name count as repeats of each other.
      for (auto alias : option.hidden_aliases) {
        if (alias == name) return &option;
      }
    }
    return nullptr;
  }

  // The display name of an argument id, for conflict messages.
  std::string display(std::string_view id) const {
    for (const auto& option : command().options) {
      if (option.id == id) return option_display(option);
    }
    for (const auto& positional : command().positionals) {
      if (positional.id == id) return positional_display(positional);
    }
    return std::string(id);
  }

  // Keeps the ids unique: a positional that takes several words adds a value for each but is
  // listed here once.
  static void mark_given(Matches& m, std::string_view id) {
    if (std::ranges::find(m.given, id) == m.given.end()) m.given.emplace_back(id);
  }

  // Takes the option at args_[i] and moves i past what it used: 1 word for a flag or an inline
  // value, 2 when the value is the next word. The match is stored only after the value has passed
  // its checks.
  std::optional<Exit> take_option(Matches& m, std::size_t& i) {
    const std::string& arg = args_[i];
    const std::size_t eq = arg.find('=');
    // For "--mode=json" eq is 6, so substr(2, 4) gives "mode"; without "=" the count is npos and
    // the name runs to the end.
    const std::string_view name = std::string_view(arg).substr(2, eq == std::string::npos ? eq : eq - 2);
    const bool inline_value = eq != std::string::npos;
    if (name == "help" && !inline_value) return Exit{0, help_text(path_, true)};
    if (is_root() && !command().version.empty() && name == "version" && !inline_value) {
      return Exit{0, version_text(command())};
    }
    const Option* option = find_option(name);
    if (option == nullptr) {
      return usage_error(fmt::format("unexpected argument '--{}' found", quoted(name)));
    }
    const std::string shown = option_display(*option);
    // Runs before the value is looked for, so a repeat is reported even when its value is missing.
    if (std::ranges::find(m.given, option->id) != m.given.end()) {
      return usage_error(fmt::format("the argument '{}' cannot be used multiple times", shown));
    }
    if (option->is_flag()) {
      if (inline_value) {
        return usage_error(fmt::format("unexpected value '{}' for '--{}' found; no more were expected",
                                       quoted(std::string_view(arg).substr(eq + 1)), option->name));
      }
      // One empty string, not an empty list, since Matches::value() calls front() on the entry.
      m.values[std::string(option->id)] = {""};
      mark_given(m, option->id);
      ++i;
      return std::nullopt;
    }
    std::string value;
    // The inline form can carry a value that starts with "-", or an empty one.
    if (inline_value) {
      value = arg.substr(eq + 1);
      ++i;
    } else if (i + 1 < args_.size() && (!args_[i + 1].starts_with('-') || args_[i + 1] == "-")) {
      // A following word that starts with "-" is an argument of its own,
      // as it would be anywhere else on the line.
      value = args_[i + 1];
      i += 2;
    } else {
      std::string message =
          fmt::format("a value is required for '{}' but none was supplied", shown);
      if (!option->values.empty()) {
        message += fmt::format("\n  [possible values: {}]", value_names(option->values));
      }
      return usage_error(message);
    }
    if (!common::is_valid_utf8(value)) {
      return usage_error("invalid UTF-8 was detected in one or more arguments");
    }
    if (!option->values.empty()) {
      const auto match = std::ranges::find_if(option->values, [&](const PossibleValue& v) {
        return option->ignore_case ? common::ascii_iequals(v.name, value) : v.name == value;
      });
      if (match == option->values.end()) {
        return usage_error(fmt::format("invalid value '{}' for '{}'\n  [possible values: {}]",
                                       quoted(value), shown, value_names(option->values)));
      }
      // Stores the spelling from the description: with ignore_case, a given "JSON" is kept as
      // "json" if that is the listed name.
      value = std::string(match->name);
    }
    if (option->check != nullptr) {
      if (auto checked = option->check(shown, value); !checked) return usage_error(checked.error());
    }
    m.values[std::string(option->id)] = {std::move(value)};
    mark_given(m, option->id);
    return std::nullopt;
  }

  // "help [COMMAND]...": the long help of the named command.
  std::optional<Exit> help_command(std::size_t i) {
    // Works on a copy of path_, so walking down the named commands leaves the parser's own
    // position alone. Words are matched as names only: "help --x" ends as an unrecognized
    // subcommand.
    std::vector<const Command*> target = path_;
    for (; i < args_.size(); ++i) {
      const Command& current = *target.back();
      if (args_[i] == "help" && !current.subcommands.empty()) {
        return Exit{0, help_command_text(target)};
      }
      const auto sub = std::ranges::find_if(current.subcommands,
                                            [&](const Command& c) { return c.name == args_[i]; });
      if (sub == current.subcommands.end()) {
        return usage_error(fmt::format("unrecognized subcommand '{}'", quoted(args_[i])));
      }
      target.push_back(&*sub);
    }
    return Exit{0, help_text(target, true)};
  }

  // slot is the positional being filled and count the words taken so far. They part ways at a
  // positional with multiple set, which keeps slot in place and takes the remaining words.
  std::optional<Exit> take_positional(Matches& m, std::size_t& slot, std::size_t& count,
                                      const std::string& arg, bool after_escape) {
    const auto& positionals = command().positionals;
    if (slot >= positionals.size()) {
      // A word that fits no positional is called a subcommand only if it is the first, the command
      // has subcommands and no "--" came before.
      if (!command().subcommands.empty() && count == 0 && !after_escape) {
        return usage_error(fmt::format("unrecognized subcommand '{}'", quoted(arg)));
      }
      return usage_error(fmt::format("unexpected argument '{}' found", quoted(arg)));
    }
    const Positional& positional = positionals[slot];
    // Raw positionals may hold bytes that are not UTF-8, as file names can.
    if (!positional.raw && !common::is_valid_utf8(arg)) {
      return usage_error("invalid UTF-8 was detected in one or more arguments");
    }
    std::string value = arg;
    if (!positional.values.empty()) {
      const auto match = std::ranges::find_if(positional.values,
                                              [&](const PossibleValue& v) { return v.name == arg; });
      if (match == positional.values.end()) {
        return usage_error(fmt::format("invalid value '{}' for '{}'\n  [possible values: {}]",
                                       quoted(arg), positional_display(positional),
                                       value_names(positional.values)));
      }
    }
    m.values[std::string(positional.id)].push_back(std::move(value));
    mark_given(m, positional.id);
    if (!positional.multiple) ++slot;
    ++count;
    return std::nullopt;
  }

  std::optional<Exit> level(Matches& m, std::size_t i) {
    m.command = &command();
    bool escaped = false;
    std::size_t slot = 0, count = 0;
    while (i < args_.size()) {
      const std::string& arg = args_[i];
      if (!escaped && arg == "--") {
        escaped = true;
        ++i;
      } else if (!escaped && arg.starts_with("--")) {
        if (auto exit = take_option(m, i)) return exit;
      } else if (!escaped && arg.size() > 1 && arg[0] == '-') {
        if (arg == "-h") return Exit{0, help_text(path_, false)};
        if (arg == "-V" && is_root() && !command().version.empty()) {
          return Exit{0, version_text(command())};
        }
        std::string message = fmt::format("unexpected argument '{}' found", quoted(arg));
        if (!command().positionals.empty()) {
          message += fmt::format("\n\n  tip: to pass '{0}' as a value, use '-- {0}'", quoted(arg));
        }
        return usage_error(message);
      } else {
        // A subcommand name counts only where the first positional would be.
        if (!escaped && count == 0 && !command().subcommands.empty()) {
          if (arg == "help") return help_command(i + 1);
          const auto sub = std::ranges::find_if(command().subcommands,
                                                [&](const Command& c) { return c.name == arg; });
          if (sub != command().subcommands.end()) {
            path_.push_back(&*sub);
            m.subcommand = std::make_unique<Matches>();
            // The nested call reads to the end of the list, so the loop stops after it. The path_
            // entry has to be popped first, since finish(m) must see the parent command again.
            if (auto exit = level(*m.subcommand, i + 1)) return exit;
            path_.pop_back();
            break;
          }
        }
        if (auto exit = take_positional(m, slot, count, arg, escaped)) return exit;
        ++i;
      }
    }
    return finish(m);
  }

  // The innermost level finishes first, so an error in a subcommand is reported ahead of one found
  // here for its parent.
  std::optional<Exit> finish(Matches& m) {
    const Command& cmd = command();
    for (const auto& conflict : cmd.conflicts) {
      if (m.has(conflict.first) && m.has(conflict.second)) {
        return usage_error(fmt::format("the argument '{}' cannot be used with '{}'",
                                       display(conflict.first), display(conflict.second)));
      }
    }
    // Gathers the missing positionals so that one message lists them together.
    std::string missing;
    for (const auto& positional : cmd.positionals) {
      if (positional.required && !m.has(positional.id)) {
        missing += fmt::format("\n  {}", positional_display(positional));
      }
    }
    if (!missing.empty()) {
      return usage_error("the following required arguments were not provided:" + missing);
    }
    if (cmd.subcommand_required && !m.subcommand) {
      std::string names;
      // Each name brings its own comma and the format string ends with help, so subcommands a and
      // b give "a, b, help".
      for (const auto& sub : cmd.subcommands) names += fmt::format("{}, ", sub.name);
      return usage_error(fmt::format(
          "'{}' requires a subcommand but one was not provided\n  [subcommands: {}help]",
          command_name(path_), names));
    }
    // Defaults go in last because has() looks at values: filled in earlier, a default would set
    // off conflicts as if the user had given the option.
    for (const auto& option : cmd.options) {
      if (!m.has(option.id) && !option.default_value.empty()) {
        m.values[std::string(option.id)] = {std::string(option.default_value)};
      }
    }
    return std::nullopt;
  }

  std::span<const std::string> args_;
  std::vector<const Command*> path_;
};

}  // namespace

std::string option_display(const Option& option) {
  if (option.is_flag()) return fmt::format("--{}", option.name);
  return fmt::format("--{} <{}>", option.name, option.value_name);
}

std::string positional_display(const Positional& positional) {
  if (positional.required) {
    return fmt::format("<{}>{}", positional.value_name, positional.multiple ? "..." : "");
  }
  return fmt::format("[{}]{}", positional.value_name, positional.multiple ? "..." : "");
}

std::variant<Matches, Exit> parse(const Command& root, std::span<const std::string> args) {
  return Parser(root, args).run();
}

}  // namespace veltrane::cli
