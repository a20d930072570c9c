/*
 * Turns a command tree into the text of a completion script for one of five shells. walk flattens
 * the tree into nodes, and each generator loops over them to write one branch per command, keyed
 * by the chain of names that leads to it. Bash, Elvish and PowerShell scripts follow the typed
 * words to find the current key, zsh functions hand over to one another, and fish tests a
 * condition per candidate. Small helpers gather the words to offer and quote text by each shell's
 * rules. completion_script picks the generator.
 */
#include "main/completions.h"

#include <fmt/format.h>

#include <functional>
#include <vector>

namespace veltrane {

namespace {

using cli::Command;
using cli::Option;
using cli::PossibleValue;

// A command with the chain of names that leads to it.
struct Node {
  // Points into the tree given to walk and does not own it, so the tree must outlive the nodes.
  const Command* command;
  std::vector<std::string_view> names;  // from the root
  // Joins the chain into one identifier: veltrane, util, man gives "veltrane__util__man" with "__"
  // and "veltrane;util;man" with ";". The root's key is its bare name.
  std::string key(std::string_view separator) const {
    std::string out;
    for (auto n : names) out += fmt::format("{}{}", out.empty() ? "" : separator, n);
    return out;
  }
};

// Lists the tree depth first, each command before its subcommands, so the root is the first node.
// The help subcommand is not part of the tree and gets no node.
std::vector<Node> walk(const Command& root) {
  std::vector<Node> nodes;
  // A std::function because the lambda has to call itself by name.
  std::function<void(const Command&, std::vector<std::string_view>)> visit =
      [&](const Command& c, std::vector<std::string_view> names) {
        // names is this call's own copy, so a name added here does not leak into the chains of
        // sibling commands.
        names.push_back(c.name);
        nodes.push_back({&c, names});
        for (const auto& sub : c.subcommands) visit(sub, names);
      };
  visit(root, {});
  return nodes;
}

// Subcommand names offered at a level, the help subcommand included.
std::vector<std::pair<std::string_view, std::string_view>> subcommand_words(const Command& c) {
  std::vector<std::pair<std::string_view, std::string_view>> words;
  for (const auto& sub : c.subcommands) words.emplace_back(sub.name, sub.about);
  // A command without subcommands gets no help entry either, so an empty result marks a leaf; the
  // zsh generator relies on that.
  if (!c.subcommands.empty()) words.emplace_back("help", cli::kHelpAbout);
  return words;
}

// Nothing can be escaped inside single quotes in sh, so a quote closes the word, adds an escaped
// quote and opens it again: it's becomes 'it'\''s'.
std::string single_quoted_sh(std::string_view s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The result is a word list for compgen -W, which splits on blanks, so a name must not contain
// one.
std::string value_names(std::span<const PossibleValue> values) {
  std::string out;
  for (const auto& v : values) out += fmt::format("{}{}", out.empty() ? "" : " ", v.name);
  return out;
}

// Takes the first positional that has a closed set and ignores later ones. The span views the
// description's own data; it is empty when no positional has a set.
const std::span<const PossibleValue> shell_values(const Command& c) {
  for (const auto& p : c.positionals) {
    if (!p.values.empty()) return p.values;
  }
  return {};
}

// A positional without a closed set is treated as a file name. A command without positionals gives
// false.
bool completes_files(const Command& c) {
  for (const auto& p : c.positionals) {
    if (p.values.empty()) return true;
  }
  return false;
}

// --- bash ---

std::string bash(const Command& root) {
  const std::vector<Node> nodes = walk(root);
  const std::string fn = fmt::format("_{}", root.name);
  std::string out = fmt::format("# bash completion for {}\n{}() {{\n", root.name, fn);
  out += "    local cur prev cmd i\n";
  out += "    COMPREPLY=()\n";
  out += "    cur=\"${COMP_WORDS[COMP_CWORD]}\"\n";
  out += "    prev=\"${COMP_WORDS[COMP_CWORD-1]}\"\n";
  out += fmt::format("    cmd=\"{}\"\n", root.name);
  // Replays the words before the cursor to find the current command. The word being completed is
  // left out, so a half-typed name does not select anything.
  out += "    for ((i = 1; i < COMP_CWORD; i++)); do\n";
  out += "        case \"${cmd},${COMP_WORDS[i]}\" in\n";
  for (const Node& n : nodes) {
    for (const auto& sub : n.command->subcommands) {
      // Each arm is one step down the tree. For "veltrane util man", "veltrane,util" sets cmd to
      // veltrane__util, then "veltrane__util,man" sets veltrane__util__man. A word that matches no
      // arm leaves cmd as it was.
      out += fmt::format("            {},{}) cmd=\"{}__{}\" ;;\n", n.key("__"), sub.name, n.key("__"),
                         sub.name);
    }
  }
  out += "        esac\n";
  out += "    done\n";
  out += "    case \"${cmd}\" in\n";
  for (const Node& n : nodes) {
    const Command& c = *n.command;
    out += fmt::format("        {})\n", n.key("__"));
    std::string value_cases;
    std::string flags;
    for (const Option& o : c.options) {
      flags += fmt::format("--{} ", o.name);
      if (o.is_flag()) continue;
      if (o.values.empty()) {
        // Returns with COMPREPLY empty, so the defaults registered with complete at the end of the
        // script take over for a free value.
        value_cases += fmt::format("                --{}) return 0 ;;\n", o.name);
      } else {
        // fmt needs doubled braces for a literal one, so this writes ${cur}. Strings appended
        // without fmt keep single braces.
        value_cases += fmt::format(
            "                --{}) COMPREPLY=($(compgen -W {} -- \"${{cur}}\")); return 0 ;;\n",
            o.name, single_quoted_sh(value_names(o.values)));
      }
    }
    // The loop leaves a space after each option, so this joins on without one and also stands
    // alone when there are no options.
    flags += "-h --help";
    // A chain of one name is the root; the version options are offered there and not on
    // subcommands.
    if (n.names.size() == 1 && !c.version.empty()) flags += " -V --version";
    if (!value_cases.empty()) {
      // Tested before the option and word lists, so that right after an option that takes a value
      // its values are offered and nothing else. The case is left out when it would have no arms.
      out += "            case \"${prev}\" in\n" + value_cases + "            esac\n";
    }
    out += "            if [[ ${cur} == -* ]]; then\n";
    out += fmt::format("                COMPREPLY=($(compgen -W {} -- \"${{cur}}\"))\n",
                       single_quoted_sh(flags));
    out += "                return 0\n";
    out += "            fi\n";
    std::string words;
    for (const auto& [name, about] : subcommand_words(c)) {
      words += fmt::format("{}{}", words.empty() ? "" : " ", name);
    }
    const std::string values = value_names(shell_values(c));
    if (!values.empty()) words += (words.empty() ? "" : " ") + values;
    if (!words.empty()) {
      out += fmt::format("            COMPREPLY=($(compgen -W {} -- \"${{cur}}\"))\n",
                         single_quoted_sh(words));
    }
    // Appends, because the words from the line above must stay; files are offered next to
    // subcommands.
    if (completes_files(c)) out += "            COMPREPLY+=($(compgen -f -- \"${cur}\"))\n";
    out += "            return 0\n";
    out += "            ;;\n";
  }
  out += "    esac\n";
  out += "}\n";
  out += fmt::format("complete -F {} -o bashdefault -o default {}\n", fn, root.name);
  return out;
}

// --- zsh ---

// Text inside a single-quoted zsh word, escaped for an _arguments spec too.
std::string zsh_spec_text(std::string_view s) {
  // Quotes get the sh treatment, while brackets, colons and backslashes get a backslash because
  // they delimit the parts of a spec: "a: [b]" becomes "a\: \[b\]". The surrounding quotes are
  // left to the caller.
  std::string out;
  for (char c : s) {
    switch (c) {
      case '\'':
        out += "'\\''";
        break;
      case '[':
      case ']':
      case ':':
      case '\\':
        out += '\\';
        out += c;
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Builds the ((name\:"description" ...)) action of _arguments. The colon is escaped so that it
// does not end the spec's field. A value without help is described by its own name:
// ((bash\:"bash")).
std::string zsh_values(std::span<const PossibleValue> values) {
  std::string out = "((";
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out += ' ';
    const std::string help = values[i].help.empty() ? std::string(values[i].name)
                                                    : zsh_spec_text(values[i].help);
    std::string quoted_help;
    // The description sits in double quotes, so those inside it need a backslash.
    for (char c : help) quoted_help += c == '"' ? std::string("\\\"") : std::string(1, c);
    out += fmt::format("{}\\:\"{}\"", values[i].name, quoted_help);
  }
  return out + "))";
}

std::string zsh(const Command& root) {
  const std::vector<Node> nodes = walk(root);
  std::string out = fmt::format("#compdef {}\n\n", root.name);
  for (const Node& n : nodes) {
    const Command& c = *n.command;
    // One function per command, such as _veltrane__util. The call written below for each
    // subcommand builds the same name from the parent's key and must keep matching it.
    const std::string fn = fmt::format("_{}", n.key("__"));
    out += fmt::format("{}() {{\n", fn);
    const auto words = subcommand_words(c);
    if (!words.empty()) {
      out += "    local -a subcommands\n";
      out += "    subcommands=(\n";
      for (const auto& [name, about] : words) {
        out += fmt::format("        '{}:{}'\n", name, zsh_spec_text(about));
      }
      out += "    )\n";
      // Hand the words after a subcommand name to that subcommand's function.
      out += "    local i\n";
      // zsh arrays start at 1 and words[1] is the command itself, so the search begins at 2 and
      // stops before the word being completed.
      out += "    for (( i = 2; i < CURRENT; i++ )); do\n";
      out += "        case ${words[i]} in\n";
      for (const auto& sub : c.subcommands) {
        out += fmt::format("            ({})\n", sub.name);
        // Makes the subcommand look like the command that was typed. With words "veltrane util
        // man", CURRENT 3 and i 2, one word is shifted off and CURRENT becomes 2, so
        // _veltrane__util sees "util man".
        out += "                shift $(( i - 1 )) words\n";
        out += "                (( CURRENT -= i - 1 ))\n";
        out += fmt::format("                _{}__{}\n", n.key("__"), sub.name);
        out += "                return\n";
        out += "                ;;\n";
      }
      // Words with a leading dash are passed over; any other word that is no subcommand ends the
      // search, since subcommands count in the first path's place.
      out += "            (-*) ;;\n";
      out += "            (*) break ;;\n";
      out += "        esac\n";
      out += "    done\n";
    }
    // The spec lines all end in a backslash, so they and the closing "&& return" form a single
    // shell command.
    out += "    _arguments -s -S \\\n";
    for (const Option& o : c.options) {
      if (o.is_flag()) {
        out += fmt::format("        '--{}[{}]' \\\n", o.name, zsh_spec_text(o.help));
      } else {
        // A single space as the action tells _arguments that a value is needed but there is
        // nothing to offer for it.
        const std::string action = o.values.empty() ? " " : zsh_values(o.values);
        out += fmt::format("        '--{}=[{}]:{}:{}' \\\n", o.name, zsh_spec_text(o.help),
                           o.value_name, action);
      }
    }
    // The "(- *)" prefix stops other options and arguments from being offered beside help. The
    // braces expand in zsh into one spec for each spelling.
    out += "        '(- *)'{-h,--help}'[Print help]' \\\n";
    if (n.names.size() == 1 && !c.version.empty()) {
      out += "        '(- *)'{-V,--version}'[Print version]' \\\n";
    }
    // The order of the cases matters: a closed set wins over the rest, then subcommands mixed with
    // files, subcommands alone, and files alone. The state names written here must match the case
    // arms below.
    const auto values = shell_values(c);
    if (!values.empty()) {
      out += fmt::format("        ':{}:{}' \\\n", c.positionals.front().value_name, zsh_values(values));
    } else if (!words.empty() && completes_files(c)) {
      out += "        '*:: :->paths_or_commands' \\\n";
    } else if (!words.empty()) {
      out += "        ': :->commands' \\\n";
    } else if (completes_files(c)) {
      out += "        '*:file:_files' \\\n";
    }
    out += "        && return\n";
    if (!words.empty()) {
      out += "    case $state in\n";
      out += "        (paths_or_commands|commands)\n";
      out += "            _describe -t commands 'command' subcommands\n";
      if (completes_files(c)) out += "            _files\n";
      out += "            ;;\n";
      out += "    esac\n";
    }
    out += "}\n\n";
  }
  // When zsh autoloads the script as the completion function, that function is on top of funcstack
  // and runs at once. When the script is sourced, it registers itself with compdef instead.
  out += fmt::format("if [ \"$funcstack[1]\" = \"_{0}\" ]; then\n    _{0} \"$@\"\nelse\n    compdef _{0} {0}\nfi\n",
                     root.name);
  return out;
}

// --- fish ---

std::string fish_quoted(std::string_view s) {
  // Backslash and single quote are the two characters that fish treats specially in single quotes,
  // so each gets a backslash: it's becomes 'it\'s'.
  std::string out = "'";
  for (char c : s) {
    if (c == '\\' || c == '\'') out += '\\';
    out += c;
  }
  return out + "'";
}

std::string fish(const Command& root) {
  const std::vector<Node> nodes = walk(root);
  std::string out;
  // The condition for a level: its own chain seen, and none of its
  // subcommands yet.
  auto condition = [&](const Node& n) {
    std::string cond;
    if (n.names.size() == 1) {
      std::string all;
      for (const auto& [name, about] : subcommand_words(*n.command)) all += " " + std::string(name);
      cond = fmt::format("not __fish_seen_subcommand_from{}", all);
    } else {
      // Starts at 1 because the program name is not a subcommand. A util command holding man gives
      // "__fish_seen_subcommand_from util; and not __fish_seen_subcommand_from man help"; a leaf
      // stops after the first part.
      for (std::size_t i = 1; i < n.names.size(); ++i) {
        cond += fmt::format("{}__fish_seen_subcommand_from {}", cond.empty() ? "" : "; and ",
                            n.names[i]);
      }
      std::string subs;
      for (const auto& [name, about] : subcommand_words(*n.command)) subs += " " + std::string(name);
      if (!subs.empty()) cond += fmt::format("; and not __fish_seen_subcommand_from{}", subs);
    }
    return fish_quoted(cond);
  };
  for (const Node& n : nodes) {
    const Command& c = *n.command;
    const std::string cond = condition(n);
    for (const Option& o : c.options) {
      std::string line =
          fmt::format("complete -c {} -n {} -l {}", root.name, cond, o.name);
      if (!o.is_flag()) {
        // -r says that the option needs a value. File names stay on offer unless a closed set adds
        // -f.
        line += " -r";
        if (!o.values.empty()) {
          std::string values;
          for (const auto& v : o.values) {
            values += fmt::format("{}{}{}", values.empty() ? "" : " ", v.name,
                                  v.help.empty() ? "" : fmt::format("\t{}", v.help));
          }
          line += " -f -a " + fish_quoted(values);
        }
      }
      out += line + " -d " + fish_quoted(o.help) + "\n";
    }
    out += fmt::format("complete -c {} -n {} -s h -l help -d 'Print help'\n", root.name, cond);
    if (n.names.size() == 1 && !c.version.empty()) {
      out += fmt::format("complete -c {} -n {} -s V -l version -d 'Print version'\n", root.name, cond);
    }
    for (const auto& [name, about] : subcommand_words(c)) {
      out += fmt::format("complete -c {} -n {} -f -a {} -d {}\n", root.name, cond, name,
                         fish_quoted(about));
    }
    for (const auto& v : shell_values(c)) {
      out += fmt::format("complete -c {} -n {} -f -a {}\n", root.name, cond, v.name);
    }
  }
  return out;
}

// --- elvish ---

// Elvish and PowerShell alike: in single quotes, a quote is written twice.
std::string doubled_single_quoted(std::string_view s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

std::string elvish(const Command& root) {
  const std::vector<Node> nodes = walk(root);
  std::string out;
  out += fmt::format("set edit:completion:arg-completer[{}] = {{|@words|\n", root.name);
  out += "    fn cand {|text desc|\n";
  out += "        edit:complex-candidate $text &display=$text' '$desc\n";
  out += "    }\n";
  out += fmt::format("    var command = '{}'\n", root.name);
  out += "    var subcommands = [\n";
  for (const Node& n : nodes) {
    // The map serves as a set of known chains, such as 'veltrane;util', that the loop below looks
    // up.
    for (const auto& sub : n.command->subcommands) {
      out += fmt::format("        &{}=$true\n",
                         doubled_single_quoted(n.key(";") + ";" + std::string(sub.name)));
    }
  }
  out += "    ]\n";
  // The slice leaves out the program name and the last word, which is still being typed. For
  // "veltrane util man" it yields util, and command ends as veltrane;util.
  out += "    for word $words[1..(- (count $words) 1)] {\n";
  out += "        if (has-key $subcommands $command';'$word) {\n";
  out += "            set command = $command';'$word\n";
  out += "        }\n";
  out += "    }\n";
  out += "    var completions = [\n";
  for (const Node& n : nodes) {
    const Command& c = *n.command;
    out += fmt::format("        &{}= {{\n", doubled_single_quoted(n.key(";")));
    for (const Option& o : c.options) {
      out += fmt::format("            cand --{} {}\n", o.name, doubled_single_quoted(o.help));
    }
    out += "            cand -h 'Print help'\n";
    out += "            cand --help 'Print help'\n";
    if (n.names.size() == 1 && !c.version.empty()) {
      out += "            cand -V 'Print version'\n";
      out += "            cand --version 'Print version'\n";
    }
    for (const auto& [name, about] : subcommand_words(c)) {
      out += fmt::format("            cand {} {}\n", name, doubled_single_quoted(about));
    }
    for (const auto& v : shell_values(c)) {
      out += fmt::format("            cand {} {}\n", v.name, doubled_single_quoted(v.name));
    }
    out += "        }\n";
  }
  out += "    ]\n";
  // Runs the one block that fits. The lookup finds its key because command starts as the root's
  // name and changes just to chains in subcommands, each of which has a node and so a block.
  out += "    $completions[$command]\n";
  out += "}\n";
  return out;
}

// --- PowerShell ---

std::string powershell(const Command& root) {
  const std::vector<Node> nodes = walk(root);
  std::string out;
  out += "using namespace System.Management.Automation\n";
  out += "using namespace System.Management.Automation.Language\n\n";
  out += fmt::format("Register-ArgumentCompleter -Native -CommandName {} -ScriptBlock {{\n",
                     doubled_single_quoted(root.name));
  out += "    param($wordToComplete, $commandAst, $cursorPosition)\n";
  out += "    $subcommands = @{\n";
  for (const Node& n : nodes) {
    for (const auto& sub : n.command->subcommands) {
      out += fmt::format("        {} = $true\n",
                         doubled_single_quoted(n.key(";") + ";" + std::string(sub.name)));
    }
  }
  out += "    }\n";
  out += fmt::format("    $command = {}\n", doubled_single_quoted(root.name));
  out += "    foreach ($element in $commandAst.CommandElements | Select-Object -Skip 1) {\n";
  // What starts at or after the cursor is ignored, so words to its right do not change the
  // command.
  out += "        if ($element.Extent.StartOffset -ge $cursorPosition) { break }\n";
  out += "        $candidate = $command + ';' + $element.ToString()\n";
  out += "        if ($subcommands.ContainsKey($candidate)) { $command = $candidate }\n";
  out += "    }\n";
  out += "    $completions = @(switch ($command) {\n";
  for (const Node& n : nodes) {
    const Command& c = *n.command;
    out += fmt::format("        {} {{\n", doubled_single_quoted(n.key(";")));
    auto result = [&](std::string_view text, std::string_view kind, std::string_view tip) {
      // The text is used twice, for what is inserted and for what the list shows. An empty tip
      // falls back to the text because CompletionResult refuses an empty tooltip.
      return fmt::format(
          "            [CompletionResult]::new({0}, {0}, [CompletionResultType]::{1}, {2})\n",
          doubled_single_quoted(text), kind, doubled_single_quoted(tip.empty() ? text : tip));
    };
    for (const Option& o : c.options) out += result(fmt::format("--{}", o.name), "ParameterName", o.help);
    out += result("-h", "ParameterName", "Print help");
    out += result("--help", "ParameterName", "Print help");
    if (n.names.size() == 1 && !c.version.empty()) {
      out += result("-V", "ParameterName", "Print version");
      out += result("--version", "ParameterName", "Print version");
    }
    for (const auto& [name, about] : subcommand_words(c)) out += result(name, "ParameterValue", about);
    for (const auto& v : shell_values(c)) out += result(v.name, "ParameterValue", v.name);
    out += "            break\n";
    out += "        }\n";
  }
  out += "    })\n";
  // The blocks return everything for the command; this keeps the candidates that begin with the
  // typed word.
  out += "    $completions.Where{ $_.CompletionText -like \"$wordToComplete*\" } |\n";
  out += "        Sort-Object -Property ListItemText\n";
  out += "}\n";
  return out;
}

}  // namespace

std::string completion_script(const Command& root, Shell shell) {
  switch (shell) {
    case Shell::Bash:
      return bash(root);
    case Shell::Elvish:
      return elvish(root);
    case Shell::Fish:
      return fish(root);
    case Shell::PowerShell:
      return powershell(root);
    case Shell::Zsh:
      return zsh(root);
  }
  // Reached just for a value outside the enumerators, which gives an empty script. A new Shell
  // needs its own case above.
  return {};
}

}  // namespace veltrane
