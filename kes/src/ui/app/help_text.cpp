/*
 * Holds the manual as one constant string built into the program, so the help screen needs no file
 * at run time. App::draw_help asks for it on each draw, splits it into lines and shows those from
 * help_scroll_ on in the left half of the screen. The scroll position belongs to App, and nothing
 * here keeps state. The text is plain: draw_help does not interpret the asterisks and underscores,
 * and gives colour only to the title of the box. Its lines may be long, as the paragraph that
 * shows them wraps them.
 */
#include "ui/app/help_text.h"

namespace ui::app {

// The view points at a string literal, which lives as long as the program, so callers may keep it
// or slices of it without copying. The key table beside the manual is a separate list, kKeys in
// draw.cpp, and the letters under CONTROL CHARACTERS are those that CtrlCharMode::letter returns.
// A change to a key or a letter has to be made in each place.
std::string_view help_text() {
  // In a raw literal, backslashes, quotes and line breaks stand for themselves, so a pattern such
  // as (\w+) is written just as the user would type it. Only a closing parenthesis followed by
  // HELP and a quote ends the text. The title follows the opening delimiter directly because a
  // line break there would become an empty first line. Indentation would show up on the screen
  // too, which is why the text starts at the left margin.
  return R"HELP(kes(1)
=====

Name
----

kes - An interactive replacer for ripgrep that makes it easy to find and replace across files on the command line.

DESCRIPTION
-----------

In order to use this tool you must have first installed *rg* (AKA: *ripgrep*).
See: your system's package manager, for instance "apt install ripgrep".

USAGE
-----

**Normal Usage**

Upon start all command line arguments are passed down to *rg* (adding *--json* and *--no-config*).
The JSON output is then parsed, and you are presented with a terminal interface (described below).
Note since we use the *--json* flag, a number of *rg*'s flags are unavailable.
See *kes --help* for a list of supported flags that will be sent through to *ripgrep*.

**Capturing Groups**

You may use capturing groups when using *kes*, for example *kes "foo (\w+)"*.
When using these, the matches can be used when replacing by referring to them as either their name *$name* or index *$1*.
The syntax follows the capture expansion of the regular-expression library: *$1*, *${1}*, *$name*, *${name}*, and *$$* for a dollar sign.
Only one pattern may be passed at a time when capturing groups are used (i.e., multiple *-e <pat>* flags are not allowed).

**Automatic replacement**

Pass *-y* or *--autoreplace* together with *-r* or *--replace* to replace every match without
opening the interactive interface. For example, *kes -y "old_name" -r "new_name"*.
The replacement must be supplied explicitly. Automatic replacement exits with an error before
searching if *-r* or *--replace* is missing.

**Reading results from a file**

This tool also supports reading results from a JSON file, with the following use case in mind:
* The user runs "rg --json <args> > rg-results.json"
* Now, this tool can be run with those results via "KES_JSON_FILE=./rg-results.json kes"

INTERFACE
---------

To see a list of keybindings, press *?* while in the **SELECT** mode.
There are a few different modes:

**SELECT**

* This mode is the first mode presented after *kes* is started.
* In this mode a list of matches is presented, and they can be toggled on or off.
* Toggling a match off means that the match itself _will not be replaced_.

**REPLACE**

* In this mode the user types the desired replacement text and the matches are updated in real-time.
* Note that this is a demo only, no changes are written to disk.
* Non UTF-8 bytes in the matches are shown with the UTF-8 replacement character in this mode.
* Pressing control+s will cause all selected matches to be replaced with the text entered.

**CONFIRM**

* Prompt the user to confirm before writing replacements to disk.
* Replacements are written to disk, and all attempts to use the correct file encoding are made. (see FILE ENCODING.)
* Note that *kes* _will not replace_ a different slice of bytes than what *rg* reported in its output.  (see FILE ENCODING.)

**HELP**

* This mode provides information about *kes* and its keybindings.

CONTROL CHARACTERS
------------------

The user may change how control characters are rendered in the interface by pressing control+v.
The different modes are:
* C: show common control characters
* c: show common control characters (one line)
* A: show all control characters
* a: show all control characters (one line)
* H: show common control characters as spaces, and strip others (hidden)

FILE ENCODING
-------------

Handling of file encoding happens in two places: the **SELECT** mode and when the replacements are written to disk.

_In the **SELECT** mode_, non UTF-8 bytes are shown with the UTF-8 replacement character.
This occurs because the files themselves have not yet been read (the information is directly from ripgrep) and thus the encoding of the file is unknown.

_During replacement_ encoding is handled in the following manner:

* If a BOM (Byte Order Mark) is found, then that encoding is used (after a UTF-8 one, the encoding passed to ripgrep, as ripgrep reads it), otherwise
* If an encoding was passed to ripgrep, then that encoding is used, otherwise
* If the text is valid UTF-8, then UTF-8 is used, otherwise the ICU charset detector is used to detect the encoding; ripgrep searched such a file undecoded, so where its offsets and the decoded text part, the file is refused with the advice to pass its encoding with *-E*
* If that fails, then UTF8 is assumed

Note that *kes* _will never replace_ a match that it doesn't expect.
If when replacing a match the bytes to replace do not match those matched by ripgrep, then the tool will bail out and the file will not be written. (Errors will be reported to STDERR.)

HOMEPAGE
--------

See the README of the veltrane repository.

BUGS AND FEATURES
-----------------

Please report bugs and feature requests in the issue tracker.
Do your best to provide a reproducible test case for bugs.
Also please include the version of *kes* and *rg*.
)HELP";
}

}  // namespace ui::app
