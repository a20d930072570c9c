// The example pairs of the Highlighting tab, one per language that has one.
// Each is small and carries the same kinds of edit (a renamed variable, a
// changed word in a comment and a number, a version string, statements
// wrapped in a new block, a call reshaped, spaces added at a line's end), so
// that most settings have something to repaint in every language.
#include "tui/settings_examples.h"

namespace tui::settings_examples {

namespace {

using code::Language;

// One text serves all the notes of the plain pair. The two pieces of the literal are joined as
// they stand, so the space that ends the first keeps "this" and "setting" apart.
constexpr std::string_view kNoGrammar =
    "Text without a grammar is compared line by line, with no names, brackets or moves to tell apart, so this "
    "setting changes nothing in it.";
// The jump from 7 to 9 is part of the data: an entry for 8 would claim that it, too, changes
// nothing in plain text.
constexpr ExampleNote kPlainNotes[] = {{1, kNoGrammar}, {2, kNoGrammar}, {3, kNoGrammar}, {4, kNoGrammar},
                                       {5, kNoGrammar}, {6, kNoGrammar}, {7, kNoGrammar}, {9, kNoGrammar}};
// Order matters: the HTML notes are cut from the front of this array, so note 1 has to stay first.
// An entry put ahead of it would become HTML's only note; one added at the end reaches XML and Vue
// alone.
constexpr ExampleNote kMarkupNotes[] = {
    {1, "Markup is built from angle brackets, quotes and equals signs, not the brackets, commas, colons and "
        "semicolons this setting covers, so it has nothing to show here."},
    {5, "Both sides measure a moved tag or attribute the same way, so there is no second, larger account of a move "
        "to show."},
};
// HTML's example does measure a move differently on its two sides.
constexpr std::span<const ExampleNote> kHtmlNotes = std::span(kMarkupNotes).first(1);
constexpr ExampleNote kJsonNotes[] = {
    {6, "JSON has no names, only strings: a changed key or value shows the letters that differ whichever way this is "
        "set."},
};
// Shares its number with the second markup note but needs its own wording, as that one speaks of
// tags and attributes. The claim rests on trials, so a new kind of reshaping in the SQL pair calls
// for trying it again.
constexpr ExampleNote kSqlNotes[] = {
    {5, "In SQL, both sides measure moved code the same way in every reshaping we tried, so there is no second, "
        "larger account of a move to show."},
};

// Its third line ends in two spaces.
constexpr std::string_view kPlainBefore = R"~(Shopping list for the weekend

    - bread  
    - milk (two litres)
    - apples, pears and plums

Remember to bring the bags.
)~";
// The whitespace edit runs the other way here: the two spaces after "bread" stand on the old side
// and are gone on the new one. The eggs line is wholly new, while the milk line changes in place,
// so the pair has both an added line and edits inside lines.
constexpr std::string_view kPlainAfter = R"~(Shopping list for the long weekend

    - bread
    - oat milk (one litre)
    - eggs
    - apples, pears and plums

Remember to bring the reusable bags.
)~";

// Lines ending in spaces end in them on purpose.
constexpr std::string_view kRsBefore = R"~(// Count the words and initialise the total.
fn count_words(text: &str) -> usize {
    let count = text.split(' ').count();
    let version = "1.2.3";
    let limit = 1.4;
    load(text);
    save(count);
    let p = make(
        name,
        age
    );
    count
}
)~";
// The opening comment differs in the case of one letter. Of the two counts in the split line only
// the variable becomes counter; the method .count() stays, as does count_words. 1.4 to 1.10 swaps
// one digit for two behind a shared "1.". load and save move four spaces deeper, and the make call
// shrinks from four lines to one while gaining "+ 1".
constexpr std::string_view kRsAfter = R"~(// Count the words and Initialise the total.
fn count_words(text: &str) -> usize {   
    let counter = text.split(' ').count();
    let version = "1.2.4";
    let limit = 1.10;
    if ready {
        load(text);
        save(counter);
    }
    let p = make(name, age + 1);
    counter
}
)~";

// gsub returns the new string and the number of replacements, and select(2, ...) keeps the second,
// so count is the number of runs of non-space characters. The raw literal lets the quotes stand
// unescaped and ends at the first )~" it meets, so no example may contain that sequence.
constexpr std::string_view kLuaBefore = R"~(-- Count the words and initialise the total.
local function count_words(text)
  local count = select(2, text:gsub("%S+", ""))
  local version = "1.2.3"
  local limit = 1.4
  load(text)
  save(count)
  local p = make(
    name,
    age
  )
  return count
end
)~";
// The new block opens with then and closes with end, so wrapping the two calls adds words but no
// brackets. The make call does change its brackets: Person { ... } is a Lua call with a table as
// its one argument.
constexpr std::string_view kLuaAfter = R"~(-- Count the words and Initialise the total.
local function count_words(text)   
  local counter = select(2, text:gsub("%S+", ""))
  local version = "1.2.4"
  local limit = 1.10
  if ready then
    load(text)
    save(counter)
  end
  local p = Person { name, age + 1 }
  return counter
end
)~";

// strsplit returns a list and [[1]] takes the words of its first element. The bare count at the
// end is the function's value, so the rename also reaches a line with nothing else on it.
constexpr std::string_view kRBefore = R"~(# Count the words and initialise the total.
count_words <- function(text) {
  count <- length(strsplit(text, " ")[[1]])
  version <- "1.2.3"
  limit <- 1.4
  load(text)
  save(count)
  p <- make(
    name,
    age
  )
  count
}
)~";
constexpr std::string_view kRAfter = R"~(# Count the words and Initialise the total.
count_words <- function(text) {   
  counter <- length(strsplit(text, " ")[[1]])
  version <- "1.2.4"
  limit <- 1.10
  if (ready) {
    load(text)
    save(counter)
  }
  p <- person(name, age + 1)
  counter
}
)~";

// The comma after the last argument is on the old side only. It goes when the call is folded onto
// one line, so that edit is more than a change of line breaks.
constexpr std::string_view kJsBefore = R"~(// Count the words and initialise the total.
function countWords(text) {
  const count = text.split(" ").length;
  const version = "1.2.3";
  const limit = 1.4;
  load(text);
  save(count);
  const p = make(
    name,
    age,
  );
  return count;
}
)~";
constexpr std::string_view kJsAfter = R"~(// Count the words and Initialise the total.
function countWords(text) {   
  const counter = text.split(" ").length;
  const version = "1.2.4";
  const limit = 1.10;
  if (ready) {
    load(text);
    save(counter);
  }
  const p = new Person(name, age + 1);
  return counter;
}
)~";

// The body is the JavaScript one, and the type annotations in the signature are what this pair
// adds. Change both bodies together to keep them alike.
constexpr std::string_view kTsBefore = R"~(// Count the words and initialise the total.
function countWords(text: string): number {
  const count = text.split(" ").length;
  const version = "1.2.3";
  const limit = 1.4;
  load(text);
  save(count);
  const p = make(
    name,
    age,
  );
  return count;
}
)~";
constexpr std::string_view kTsAfter = R"~(// Count the words and Initialise the total.
function countWords(text: string): number {   
  const counter = text.split(" ").length;
  const version = "1.2.4";
  const limit = 1.10;
  if (ready) {
    load(text);
    save(counter);
  }
  const p = new Person(name, age + 1);
  return counter;
}
)~";

// The round brackets are needed while the element starts on its own line: JavaScript ends the
// statement at a line break straight after return. The new side folds the element onto the return
// line and can drop them.
constexpr std::string_view kTsxBefore = R"~(// Count the words and initialise the total.
function WordCount({ text }: Props) {
  const count = text.split(" ").length;
  const version = "1.2.3";
  load(text);
  save(count);
  return (
    <p title={version}>
      {count} words
    </p>
  );
}
)~";
constexpr std::string_view kTsxAfter = R"~(// Count the words and Initialise the total.
function WordCount({ text }: Props) {   
  const counter = text.split(" ").length;
  const version = "1.2.4";
  if (ready) {
    load(text);
    save(counter);
  }
  return <p title={version}>{counter} words</p>;
}
)~";

// Declaring and setting the variable on separate lines keeps the exit status of wc, which local
// would replace with its own. It also gives the rename four places to show, two of them inside
// quotes.
constexpr std::string_view kShBefore = R"~(# Count the words and initialise the total.
count_words() {
  local count
  count=$(wc -w < "$1")
  version="1.2.3"
  load "$1"
  save "$count"
  echo "$count"
}
)~";
// This literal has to stay raw: the \n in the printf format is a backslash and an n, and an
// ordinary literal would turn it into a line break inside the example.
constexpr std::string_view kShAfter = R"~(# Count the words and Initialise the total.
count_words() {   
  local counter
  counter=$(wc -w < "$1")
  version="1.2.4"
  if [ -n "$ready" ]; then
    load "$1"
    save "$counter"
  fi
  printf '%s\n' "$counter"
}
)~";

// Vimscript opens a comment with a double quote, so the quote right behind the opening bracket
// belongs to the example, not to the C++ literal.
constexpr std::string_view kVimBefore = R"~(" Count the words and initialise the total.
function! CountWords(text)
  let count = len(split(a:text))
  let version = "1.2.3"
  call Load(a:text)
  call Save(count)
  return count
endfunction
)~";
constexpr std::string_view kVimAfter = R"~(" Count the words and Initialise the total.
function! CountWords(text)   
  let counter = len(split(a:text))
  let version = "1.2.4"
  if g:ready
    call Load(a:text)
    call Save(counter)
  endif
  return counter
endfunction
)~";

constexpr std::string_view kCssBefore = R"~(/* Card styles: initialise the spacing. */
.card {
  margin: 1.4em;
  padding: 0 8px;
  color: #333;
}
.title {
  font-size: 12px;
}
)~";
// Padding goes from 0 8px to 4px 0 8px: the old values stay in order, but each moves along one
// place. The .title rule is wrapped whole, its closing brace included, while .card changes in
// place and gains a border line.
constexpr std::string_view kCssAfter = R"~(/* Card styles: Initialise the spacing. */
.card {   
  margin: 1.10em;
  padding: 4px 0 8px;
  border: none;
  color: #333;
}
@media (min-width: 600px) {
  .title {
    font-size: 12px;
  }
}
)~";

constexpr std::string_view kHtmlBefore = R"~(<!-- The sign-up form: initialise the fields. -->
<form id="signup" class="form">
  <input name="email" type="text">
  <button>Send</button>
  <p class="note">Version 1.2.3</p>
</form>
)~";
// Two ways of wrapping stand side by side: the label closes round the input within one line, while
// the div takes lines of its own before and after the button.
constexpr std::string_view kHtmlAfter = R"~(<!-- The sign-up form: Initialise the fields. -->
<form id="signup" class="form">   
  <label>Email <input name="email" type="email"></label>
  <div class="actions">
    <button>Send</button>
  </div>
  <p class="note">Version 1.2.4</p>
</form>
)~";

constexpr std::string_view kXmlBefore = R"~(<!-- Build settings: initialise the output. -->
<project name="demo">
  <output dir="build" />
  <version>1.2.3</version>
  <target name="test" />
  <target name="package" />
</project>
)~";
// The new parent is named targets and its children target, so the two names differ by one letter.
// The children themselves change only in their indentation.
constexpr std::string_view kXmlAfter = R"~(<!-- Build settings: Initialise the output. -->
<project name="demo">   
  <output dir="dist" clean="true" />
  <version>1.2.4</version>
  <targets>
    <target name="test" />
    <target name="package" />
  </targets>
</project>
)~";

constexpr std::string_view kVueBefore = R"~(<template>
  <!-- The counter: initialise it at zero. -->
  <div class="counter">
    <span>{{ count }}</span>
    <button @click="add">Add</button>
  </div>
</template>
)~";
// The spaces come at the end of the third line here, on the div. Nothing is renamed: counter is
// the class on both sides, and count in the braces stays as it was. The edits are the new p round
// the span and the longer button text.
constexpr std::string_view kVueAfter = R"~(<template>
  <!-- The counter: Initialise it at zero. -->
  <div class="counter">   
    <p>
      <span>{{ count }}</span>
    </p>
    <button @click="add">Add one</button>
  </div>
</template>
)~";

constexpr std::string_view kJsonBefore = R"~({
  "name": "word-count",
  "version": "1.2.3",
  "count": 14,
  "keywords": ["text", "words"],
  "main": "index.js"
}
)~";
// 14 to 110 keeps the leading 1 and swaps one digit for two. "cli" goes in at the front of the
// list, so the old entries shift by one. The spaces follow the comma, outside the string, and
// leave the value as it was.
constexpr std::string_view kJsonAfter = R"~({
  "name": "word-count",   
  "version": "1.2.4",
  "counter": 110,
  "private": true,
  "keywords": ["cli", "text", "words"],
  "files": {
    "main": "index.js"
  }
}
)~";

constexpr std::string_view kYamlBefore = R"~(# Build settings: initialise the cache.
name: word-count
version: "1.2.3"
count: 14
steps:
  - test
  - package
)~";
// YAML nests by indentation alone, so the new parent jobs is made by moving three lines two spaces
// deeper, with no closing line to add. cache: true stands at the depth of steps and is therefore
// its sibling, not a third step.
constexpr std::string_view kYamlAfter = R"~(# Build settings: Initialise the cache.
name: word-count   
version: "1.2.4"
counter: 110
jobs:
  steps:
    - test
    - package
  cache: true
)~";

constexpr std::string_view kCBefore = R"~(/* Count the words and initialise the total. */
int count_words(const char *text) {
    int count = split(text, ' ');
    const char *version = "1.2.3";
    double limit = 1.4;
    load(text);
    save(count);
    struct person p = make(
        name,
        age);
    return count;
}
)~";
// The call gives way to an initialiser list: make and its round brackets go, while "struct person
// p =" stays.
constexpr std::string_view kCAfter = R"~(/* Count the words and Initialise the total. */
int count_words(const char *text) {   
    int counter = split(text, ' ');
    const char *version = "1.2.4";
    double limit = 1.10;
    if (ready) {
        load(text);
        save(counter);
    }
    struct person p = {name, age + 1};
    return counter;
}
)~";

constexpr std::string_view kCppBefore = R"~(// Count the words and initialise the total.
int count_words(const std::string& text) {
    int count = split(text, ' ').size();
    std::string version = "1.2.3";
    double limit = 1.4;
    load(text);
    save(count);
    Person p = make(
        name,
        age);
    return count;
}
)~";
// Unlike in the C pair the equals sign goes too, so the variable's own name now stands directly
// before the bracket.
constexpr std::string_view kCppAfter = R"~(// Count the words and Initialise the total.
int count_words(const std::string& text) {   
    int counter = split(text, ' ').size();
    std::string version = "1.2.4";
    double limit = 1.10;
    if (ready) {
        load(text);
        save(counter);
    }
    Person p{name, age + 1};
    return counter;
}
)~";

constexpr std::string_view kCSharpBefore = R"~(// Count the words and initialise the total.
static int CountWords(string text)
{
    int count = text.Split(' ').Length;
    string version = "1.2.3";
    double limit = 1.4;
    Load(text);
    Save(count);
    var p = Make(
        name,
        age);
    return count;
}
)~";
// With the opening brace on its own line, the spaces follow the closing bracket of the signature,
// and wrapping the calls adds three lines rather than two. int total = 0; has no counterpart on
// the old side and sits right before the new block.
constexpr std::string_view kCSharpAfter = R"~(// Count the words and Initialise the total.
static int CountWords(string text)   
{
    int counter = text.Split(' ').Length;
    string version = "1.2.4";
    double limit = 1.10;
    int total = 0;
    if (ready)
    {
        Load(text);
        Save(counter);
    }
    var p = new Person(name, age + 1);
    return counter;
}
)~";

constexpr std::string_view kJavaBefore = R"~(// Count the words and initialise the total.
static int countWords(String text) {
    int count = text.split(" ").length;
    String version = "1.2.3";
    double limit = 1.4;
    load(text);
    save(count);
    Person p = make(
        name,
        age);
    return count;
}
)~";
constexpr std::string_view kJavaAfter = R"~(// Count the words and Initialise the total.
static int countWords(String text) {   
    int counter = text.split(" ").length;
    String version = "1.2.4";
    double limit = 1.10;
    if (ready) {
        load(text);
        save(counter);
    }
    Person p = new Person(name, age + 1);
    return counter;
}
)~";

constexpr std::string_view kKtBefore = R"~(// Count the words and initialise the total.
fun countWords(text: String): Int {
    val count = text.split(" ").size
    val version = "1.2.3"
    val limit = 1.4
    load(text)
    save(count)
    val p = make(
        name,
        age,
    )
    return count
}
)~";
// Kotlin calls a constructor without new, so make( to Person( is a plain change of name.
constexpr std::string_view kKtAfter = R"~(// Count the words and Initialise the total.
fun countWords(text: String): Int {   
    val counter = text.split(" ").size
    val version = "1.2.4"
    val limit = 1.10
    if (ready) {
        load(text)
        save(counter)
    }
    val p = Person(name, age + 1)
    return counter
}
)~";

constexpr std::string_view kScalaBefore = R"~(// Count the words and initialise the total.
def countWords(text: String): Int = {
  val count = text.split(" ").length
  val version = "1.2.3"
  val limit = 1.4
  load(text)
  save(count)
  val p = make(
    name,
    age
  )
  count
}
)~";
constexpr std::string_view kScalaAfter = R"~(// Count the words and Initialise the total.
def countWords(text: String): Int = {   
  val counter = text.split(" ").length
  val version = "1.2.4"
  val limit = 1.10
  if (ready) {
    load(text)
    save(counter)
  }
  val p = Person(name, age + 1)
  counter
}
)~";

// The comma after age is required: Go inserts a semicolon at the end of a line that ends in a
// name, and the call would not parse without it.
constexpr std::string_view kGoBefore = R"~(// Count the words and initialise the total.
func countWords(text string) int {
    count := len(strings.Fields(text))
    version := "1.2.3"
    limit := 1.4
    load(text)
    save(count)
    p := make(
        name,
        age,
    )
    return count
}
)~";
constexpr std::string_view kGoAfter = R"~(// Count the words and Initialise the total.
func countWords(text string) int {   
    counter := len(strings.Fields(text))
    version := "1.2.4"
    limit := 1.10
    if ready {
        load(text)
        save(counter)
    }
    p := Person{name, age + 1}
    return counter
}
)~";

constexpr std::string_view kSwiftBefore = R"~(// Count the words and initialise the total.
func countWords(_ text: String) -> Int {
    let count = text.split(separator: " ").count
    let version = "1.2.3"
    let limit = 1.4
    load(text)
    save(count)
    let p = make(
        name,
        age
    )
    return count
}
)~";
// The property .count keeps its name next to the renamed variable on the same line, so the two
// have to be told apart by their role, not their spelling.
constexpr std::string_view kSwiftAfter = R"~(// Count the words and Initialise the total.
func countWords(_ text: String) -> Int {   
    let counter = text.split(separator: " ").count
    let version = "1.2.4"
    let limit = 1.10
    if ready {
        load(text)
        save(counter)
    }
    let p = Person(name, age + 1)
    return counter
}
)~";

constexpr std::string_view kPyBefore = R"~(# Count the words and initialise the total.
def count_words(text):
    count = len(text.split())
    version = "1.2.3"
    limit = 1.4
    load(text)
    save(count)
    p = make(
        name,
        age,
    )
    return count
)~";
// Python's block has no closing line: the wrap adds only "if ready:" and the indentation of the
// two calls.
constexpr std::string_view kPyAfter = R"~(# Count the words and Initialise the total.
def count_words(text):   
    counter = len(text.split())
    version = "1.2.4"
    limit = 1.10
    if ready:
        load(text)
        save(counter)
    p = Person(name, age + 1)
    return counter
)~";

constexpr std::string_view kRbBefore = R"~(# Count the words and initialise the total.
def count_words(text)
  count = text.split.size
  version = "1.2.3"
  limit = 1.4
  load(text)
  save(count)
  p = make(
    name,
    age
  )
  count
end
)~";
constexpr std::string_view kRbAfter = R"~(# Count the words and Initialise the total.
def count_words(text)   
  counter = text.split.size
  version = "1.2.4"
  limit = 1.10
  if ready
    load(text)
    save(counter)
  end
  p = Person.new(name, age + 1)
  counter
end
)~";

constexpr std::string_view kPhpBefore = R"~(<?php
// Count the words and initialise the total.
function count_words($text) {
    $count = str_word_count($text);
    $version = "1.2.3";
    $limit = 1.4;
    load($text);
    save($count);
    $p = make(
        $name,
        $age
    );
    return $count;
}
)~";
// The opening tag takes the first line, so the changed comment comes second and the added spaces
// third. The renamed variable carries its $ sign, while count in str_word_count and count_words
// stays.
constexpr std::string_view kPhpAfter = R"~(<?php
// Count the words and Initialise the total.
function count_words($text) {   
    $counter = str_word_count($text);
    $version = "1.2.4";
    $limit = 1.10;
    if ($ready) {
        load($text);
        save($counter);
    }
    $p = new Person($name, $age + 1);
    return $counter;
}
)~";

constexpr std::string_view kPlBefore = R"~(# Count the words and initialise the total.
sub count_words {
    my ($text) = @_;
    my $count = scalar(split(' ', $text));
    my $version = "1.2.3";
    my $limit = 1.4;
    load($text);
    save($count);
    my $p = make(
        $name,
        $age,
    );
    return $count;
}
)~";
constexpr std::string_view kPlAfter = R"~(# Count the words and Initialise the total.
sub count_words {   
    my ($text) = @_;
    my $counter = scalar(split(' ', $text));
    my $version = "1.2.4";
    my $limit = 1.10;
    if ($ready) {
        load($text);
        save($counter);
    }
    my $p = Person->new($name, $age + 1);
    return $counter;
}
)~";

constexpr std::string_view kSqlBefore = R"~(-- Orders per customer: initialise the report.
SELECT name, coalesce(total, 0) AS count
FROM orders
WHERE status = 'open'
  AND total > 1.4
GROUP BY name;
)~";
// The rename falls on a column alias, count to counter, and coalesce gains discount as its first
// argument. The bracketed part is new code, not old code wrapped: the region condition and its
// inner SELECT have nothing to match on the old side.
constexpr std::string_view kSqlAfter = R"~(-- Orders per customer: Initialise the report.
SELECT name, coalesce(discount, total, 0) AS counter
FROM orders   
WHERE status = 'closed'
  AND total > 1.10
  AND region IN (
    SELECT id FROM regions
  )
GROUP BY name;
)~";

// Fields are filled by position: file name, old text, new text, notes, language. The two texts
// have the same type, so swapping them would still compile and show the edits backwards. {} means
// no notes. A new language goes in above the last row, whose empty language marks it as the
// fallback.
const SettingsExample kExamples[] = {
    {"example.rs", kRsBefore, kRsAfter, {}, Language::Rust},
    {"example.lua", kLuaBefore, kLuaAfter, {}, Language::LUA},
    {"example.r", kRBefore, kRAfter, {}, Language::R},
    {"example.js", kJsBefore, kJsAfter, {}, Language::JavaScript},
    {"example.ts", kTsBefore, kTsAfter, {}, Language::TypeScript},
    {"example.tsx", kTsxBefore, kTsxAfter, {}, Language::TSX},
    {"example.sh", kShBefore, kShAfter, {}, Language::ShellScript},
    {"example.vim", kVimBefore, kVimAfter, {}, Language::Vimscript},
    {"example.css", kCssBefore, kCssAfter, {}, Language::CSS},
    {"example.html", kHtmlBefore, kHtmlAfter, kHtmlNotes, Language::HTML},
    {"example.xml", kXmlBefore, kXmlAfter, kMarkupNotes, Language::XML},
    {"example.vue", kVueBefore, kVueAfter, kMarkupNotes, Language::Vue},
    {"example.json", kJsonBefore, kJsonAfter, kJsonNotes, Language::JSON},
    {"example.yaml", kYamlBefore, kYamlAfter, {}, Language::YAML},
    {"example.c", kCBefore, kCAfter, {}, Language::C},
    {"example.cpp", kCppBefore, kCppAfter, {}, Language::CPP},
    {"example.cs", kCSharpBefore, kCSharpAfter, {}, Language::CSharp},
    {"example.java", kJavaBefore, kJavaAfter, {}, Language::Java},
    {"example.kt", kKtBefore, kKtAfter, {}, Language::Kotlin},
    {"example.scala", kScalaBefore, kScalaAfter, {}, Language::Scala},
    {"example.go", kGoBefore, kGoAfter, {}, Language::Go},
    {"example.swift", kSwiftBefore, kSwiftAfter, {}, Language::Swift},
    {"example.py", kPyBefore, kPyAfter, {}, Language::Python},
    {"example.rb", kRbBefore, kRbAfter, {}, Language::Ruby},
    {"example.php", kPhpBefore, kPhpAfter, {}, Language::PHP},
    {"example.pl", kPlBefore, kPlAfter, {}, Language::Perl},
    {"example.sql", kSqlBefore, kSqlAfter, kSqlNotes, Language::SQL},
    // Last: the fallback for every other language.
    {"example.txt", kPlainBefore, kPlainAfter, kPlainNotes, std::nullopt},
};

}  // namespace

// Returns a view of the table, not a copy. The table and the literals it points to last as long as
// the program, so callers may keep the span.
std::span<const SettingsExample> examples() { return kExamples; }

}  // namespace tui::settings_examples
