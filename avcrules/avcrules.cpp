// avcrules: turns SELinux AVC denial lines into allow rules or policy-tool
// commands, each distinct rule once.
//
// Only the C library: the program must run on a bare device, so it keeps to
// fixed buffers and static tables and allocates nothing but one copy of PATH.
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kVersion[] = "1.3.4";
const char kLivePolicy[] = "/sys/fs/selinux/policy";
const char kDefaultPolicy[] = "/data/local/tmp/policy";
const char kDefaultMagisk[] = "/product/bin/magiskpolicy";

constexpr int kLineSize = 8192;
constexpr int kFieldSize = 256;
constexpr int kMaxPerms = 64;
constexpr int kPermSize = 32;
constexpr int kPermListSize = 1024;
constexpr int kToolSize = 4096;
constexpr int kSeenMax = 8192;

enum Form { kAllowRules = 0, kSepolicyInject = 1, kMagisk = 2 };

int g_form = kAllowRules;
int g_direct_load = 0;
int g_script = 0;
const char *g_policy_path = kDefaultPolicy;
const char *g_output_path = kDefaultPolicy;
char g_sepolicy_inject[kToolSize] = "sepolicy-inject";
char g_magiskpolicy[kToolSize] = "/product/bin/magiskpolicy";

struct Rule {
  char source[kFieldSize];
  char target[kFieldSize];
  char tclass[kFieldSize];
  char perms[kPermListSize];
};

Rule g_seen[kSeenMax];
// One hash per record, scanned before the record itself: the table is 14 MiB,
// and touching every record for every denial would be bound by memory.
unsigned g_seen_hash[kSeenMax];
int g_seen_count = 0;

// What the fixed buffers could not hold, reported once at the end: a
// silently missing rule would look like a policy that needs nothing more.
struct Losses {
  unsigned long rules = 0;        // distinct rules past the table's end
  unsigned long perms = 0;        // permissions past a denial's slots
  unsigned long names_cut = 0;    // types or classes cut to their field
  unsigned long perms_cut = 0;    // permissions cut to their slot
  unsigned long lists_cut = 0;    // braces' text cut to the work buffer
  unsigned long long_lines = 0;   // denial lines longer than one read
};
Losses g_losses;
// The current line's cuts, counted only if the line yields a rule.
Losses g_line_losses;

// The C locale's white space, fixed so bytes of 128 and above never count.
bool isspace(unsigned char c) { return c == ' ' || (c >= 9 && c <= 13); }

// The printed commands are meant to be run as root, so every text taken from
// the input must be a plain name that the shell passes through untouched.
bool is_name(const char *text, size_t len) {
  if (len == 0) return false;
  for (size_t i = 0; i < len; ++i) {
    unsigned char c = text[i];
    bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

// Answers whether the text had to be cut.
bool copy_cut(char *out, size_t size, const char *text, size_t len) {
  const bool cut = len > size - 1;
  if (cut) len = size - 1;
  memcpy(out, text, len);
  out[len] = '\0';
  return cut;
}

// The end of a double-quoted value starting at `p` (on its opening quote):
// the closing quote, or the end of the line when there is none.
const char *skip_quoted(const char *p) {
  const char *close = strchr(p + 1, '"');
  return close ? close : p + strlen(p);
}

// A key counts only where a field starts outside a quoted value, so a key
// inside another field's value (a file name with spaces, say) cannot stand
// in for the real one.
const char *find_field(const char *line, const char *key) {
  const size_t key_len = strlen(key);
  for (const char *p = line; *p; ++p) {
    if (*p == '"') {
      p = skip_quoted(p);
      if (!*p) break;
      continue;
    }
    if ((p == line || isspace(p[-1])) && strncmp(p, key, key_len) == 0) return p;
  }
  return nullptr;
}

// Where a denial's permission list may start: right after "avc:" and the
// word "denied". A "granted" record, or "denied" quoted in some value, is
// no denial.
const char *denial_start(const char *line) {
  const char *avc = find_field(line, "avc:");
  if (!avc) return nullptr;
  const char *p = avc + strlen("avc:");
  while (isspace(*p)) ++p;
  if (strncmp(p, "denied", 6) != 0) return nullptr;
  p += 6;
  if (*p != '\0' && !isspace(*p) && *p != '{') return nullptr;
  return p;
}

bool extract_context(const char *line, const char *key, char *out, size_t size) {
  const char *p = find_field(line, key);
  if (!p) return false;
  // The context ends with its field: a short one must not take its type from
  // the next field, and one without a level still has its type.
  p += strlen(key);
  for (int colons = 0; colons < 2; ++p) {
    if (*p == '\0' || isspace(*p)) return false;
    if (*p == ':') ++colons;
  }
  size_t len = 0;
  while (p[len] != '\0' && p[len] != ':' && !isspace(p[len])) ++len;
  if (!is_name(p, len)) return false;
  if (copy_cut(out, size, p, len)) ++g_line_losses.names_cut;
  return true;
}

bool extract_tclass(const char *line, char *out, size_t size) {
  const char *p = find_field(line, "tclass=");
  if (!p) return false;
  p += strlen("tclass=");
  size_t len = 0;
  while (p[len] != '\0' && !isspace(p[len])) ++len;
  if (!is_name(p, len)) return false;
  if (copy_cut(out, size, p, len)) ++g_line_losses.names_cut;
  return true;
}

// Answers the number of slots filled; 0 also when any name is not plain.
int extract_perms(const char *line, char perms[][kPermSize], int max) {
  const char *denied = denial_start(line);
  if (!denied) return 0;
  while (isspace(*denied)) ++denied;
  if (*denied != '{') return 0;
  const char *open = denied;
  if (!open) return 0;
  const char *close = strchr(open + 1, '}');
  if (!close) return 0;
  char work[kPermListSize];
  const bool list_cut = copy_cut(work, sizeof work, open + 1, size_t(close - open - 1));

  static const char kSeparators[] = " \t\n\r";
  int count = 0;
  unsigned long ignored = 0, cut = 0;
  for (const char *p = work + strspn(work, kSeparators); *p; p += strspn(p, kSeparators)) {
    size_t len = strcspn(p, kSeparators);
    if (!is_name(p, len)) return 0;
    if (count < max) {
      if (copy_cut(perms[count++], kPermSize, p, len)) ++cut;
    } else {
      ++ignored;
    }
    p += len;
  }
  if (list_cut) ++g_line_losses.lists_cut;
  g_line_losses.perms += ignored;
  g_line_losses.perms_cut += cut;
  return count;
}

int perm_cmp(const void *a, const void *b) {
  return strcmp(static_cast<const char *>(a), static_cast<const char *>(b));
}

int normalize_perms(char perms[][kPermSize], int count, char *out) {
  qsort(perms, size_t(count), kPermSize, perm_cmp);
  size_t used = 0;
  int appended = 0;
  out[0] = '\0';
  for (int i = 0; i < count; ++i) {
    if (i > 0 && strcmp(perms[i], perms[i - 1]) == 0) continue;
    size_t len = strlen(perms[i]);
    size_t space = appended > 0 ? 1 : 0;
    if (used + space + len + 1 > size_t(kPermListSize)) break;
    if (space) out[used++] = ' ';
    memcpy(out + used, perms[i], len + 1);
    used += len;
    ++appended;
  }
  return appended;
}

unsigned hash_text(unsigned h, const char *s) {
  for (; *s; ++s) h = (h ^ static_cast<unsigned char>(*s)) * 16777619u;
  return (h ^ 0xffu) * 16777619u;
}

bool rule_is_new(const char *source, const char *target, const char *tclass, const char *perms) {
  unsigned h =
      hash_text(hash_text(hash_text(hash_text(2166136261u, source), target), tclass), perms);
  for (int i = 0; i < g_seen_count; ++i) {
    if (g_seen_hash[i] != h) continue;
    const Rule &r = g_seen[i];
    if (strcmp(r.source, source) == 0 && strcmp(r.target, target) == 0 &&
        strcmp(r.tclass, tclass) == 0 && strcmp(r.perms, perms) == 0)
      return false;
  }
  if (g_seen_count == kSeenMax) {
    ++g_losses.rules;
    return false;
  }
  Rule &r = g_seen[g_seen_count];
  copy_cut(r.source, sizeof r.source, source, strlen(source));
  copy_cut(r.target, sizeof r.target, target, strlen(target));
  copy_cut(r.tclass, sizeof r.tclass, tclass, strlen(tclass));
  copy_cut(r.perms, sizeof r.perms, perms, strlen(perms));
  g_seen_hash[g_seen_count] = h;
  ++g_seen_count;
  return true;
}

// The printed commands are run by a shell: a path from the command line or
// the search path is printed as one word, whatever it holds. "=" is not
// plain: a first word holding one would be taken as an assignment.
void print_word(const char *text) {
  bool plain = *text != '\0';
  for (const char *p = text; *p && plain; ++p) {
    unsigned char c = *p;
    plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            strchr("_/.,:+@%-", c) != nullptr;
  }
  if (plain) {
    fputs(text, stdout);
    return;
  }
  putchar('\'');
  for (const char *p = text; *p; ++p) {
    if (*p == '\'') {
      fputs("'\\''", stdout);
    } else {
      putchar(*p);
    }
  }
  putchar('\'');
}

void print_command(const char *source, const char *target, const char *tclass, const char *perms,
                   int form) {
  if (form == kSepolicyInject) {
    char commas[kPermListSize];
    size_t i = 0;
    for (; perms[i] != '\0' && i < sizeof commas - 1; ++i)
      commas[i] = perms[i] == ' ' ? ',' : perms[i];
    commas[i] = '\0';
    print_word(g_sepolicy_inject);
    printf(" -s %s -t %s -c %s -p %s -P ", source, target, tclass, commas);
    print_word(g_policy_path);
    if (g_direct_load) {
      fputs(" -l\n", stdout);
    } else {
      fputs(" -o ", stdout);
      print_word(g_output_path);
      putchar('\n');
    }
  } else if (form == kMagisk) {
    print_word(g_magiskpolicy);
    printf(" --live 'allow %s %s %s { %s }'\n", source, target, tclass, perms);
  } else {
    printf("allow %s %s:%s { %s };\n", source, target, tclass, perms);
  }
}

bool find_in_path(const char *name, char *out) {
  const char *path = getenv("PATH");
  if (!path) return false;
  char *copy = strdup(path);
  if (!copy) return false;
  bool found = false;
  for (char *entry = copy; entry;) {
    char *colon = strchr(entry, ':');
    if (colon) *colon = '\0';
    char candidate[kToolSize];
    int n = snprintf(candidate, sizeof candidate, "%s/%s", *entry ? entry : ".", name);
    if (n >= 0 && n < kToolSize && access(candidate, X_OK) == 0) {
      copy_cut(out, kToolSize, candidate, size_t(n));
      found = true;
      break;
    }
    entry = colon ? colon + 1 : nullptr;
  }
  free(copy);
  return found;
}

void print_help(const char *program) {
  printf("Usage: %s [OPTIONS] [-i <inputfile>]\n", program);
  printf("Version: %s\n\n", kVersion);
  printf("Options:\n");
  printf("      --sepolicy-inject    Emit sepolicy-inject commands (direct-load form:\n");
  printf("                           -P %s -l)\n", kLivePolicy);
  printf("  -S, --sepolicy-script    Emit sepolicy-inject commands wrapped in a\n");
  printf("                           copy / inject / copy-back / load_policy script\n");
  printf("                           (uses -P/-o; overrides direct-load)\n");
  printf("  -L, --direct-load        Same as --sepolicy-inject; kept for clarity\n");
  printf("      --magisk             Emit magiskpolicy --live commands\n");
  printf("  -i, --input FILE         Read AVC denials from FILE instead of stdin\n");
  printf("  -P, --policy PATH        Policy file for sepolicy-inject [default: %s]\n",
         kDefaultPolicy);
  printf("  -o, --output PATH        Output file for sepolicy-inject [default: %s]\n",
         kDefaultPolicy);
  printf("  -V, --version            Print version and exit\n");
  printf("  -h, --help               Show this help\n\n");
  printf("Default input: stdin\n");
  printf("Without -L, -P or -o, only the missing SELinux rules are printed.\n");
  printf("sepolicy-inject and magiskpolicy are resolved via PATH if available.\n");
  printf("Only lines containing both \"avc:\" and \"denied\" are processed.\n");
  printf("Duplicate rules are printed only once (permissions are normalized).\n");
}

bool is_option(const char *arg, const char *short_form, const char *long_form) {
  return strcmp(arg, short_form) == 0 || strcmp(arg, long_form) == 0;
}

void handle_line(const char *line) {
  static char source[kFieldSize];
  static char target[kFieldSize];
  static char tclass[kFieldSize];
  static char perms[kMaxPerms][kPermSize];
  static char list[kPermListSize];

  if (!strstr(line, "avc:") || !strstr(line, "denied")) return;
  g_line_losses = Losses{};
  memset(source, 0, sizeof source);
  memset(target, 0, sizeof target);
  memset(tclass, 0, sizeof tclass);
  if (!extract_context(line, "scontext=", source, sizeof source) ||
      !extract_context(line, "tcontext=", target, sizeof target) ||
      !extract_tclass(line, tclass, sizeof tclass))
    return;
  int count = extract_perms(line, perms, kMaxPerms);
  if (count == 0) return;
  if (normalize_perms(perms, count, list) == 0) return;
  g_losses.perms += g_line_losses.perms;
  g_losses.names_cut += g_line_losses.names_cut;
  g_losses.perms_cut += g_line_losses.perms_cut;
  g_losses.lists_cut += g_line_losses.lists_cut;
  if (!rule_is_new(source, target, tclass, list)) return;
  print_command(source, target, tclass, list, g_form);
}

void report_loss(unsigned long count, const char *one, const char *many, const char *why) {
  if (count > 0) fprintf(stderr, "avcrules: %lu %s %s\n", count, count == 1 ? one : many, why);
}

// Answers whether anything was lost.
bool report_losses() {
  char why[64];
  snprintf(why, sizeof why, "of new rules dropped: the table is full at %d", kSeenMax);
  report_loss(g_losses.rules, "denial", "denials", why);
  snprintf(why, sizeof why, "dropped past the %d of one denial", kMaxPerms);
  report_loss(g_losses.perms, "permission", "permissions", why);
  snprintf(why, sizeof why, "cut to %d bytes", kFieldSize - 1);
  report_loss(g_losses.names_cut, "name", "names", why);
  snprintf(why, sizeof why, "cut to %d bytes", kPermSize - 1);
  report_loss(g_losses.perms_cut, "permission", "permissions", why);
  snprintf(why, sizeof why, "cut to %d bytes", kPermListSize - 1);
  report_loss(g_losses.lists_cut, "permission list", "permission lists", why);
  snprintf(why, sizeof why, "longer than %d bytes skipped", kLineSize - 1);
  report_loss(g_losses.long_lines, "denial line", "denial lines", why);
  return g_losses.rules || g_losses.perms || g_losses.names_cut || g_losses.perms_cut ||
         g_losses.lists_cut || g_losses.long_lines;
}

// A script cut short by a full disk must not look like a finished one.
int finish() {
  errno = 0;
  if (fflush(stdout) != 0 || ferror(stdout)) {
    if (errno == 0) errno = EIO;
    perror("Cannot write output");
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  const char *program = argc > 0 && argv[0] ? argv[0] : "avcrules";
  const char *input_path = nullptr;

  for (int i = 1; i < argc; ++i) {
    const char *arg = argv[i];
    bool has_value = i + 1 < argc;
    if (strcmp(arg, "--sepolicy-inject") == 0) {
      g_form = kSepolicyInject;
      g_direct_load = 1;
    } else if (is_option(arg, "-S", "--sepolicy-script")) {
      g_form = kSepolicyInject;
      g_script = 1;
    } else if (is_option(arg, "-L", "--direct-load")) {
      g_direct_load = 1;
    } else if (strcmp(arg, "--magisk") == 0) {
      g_form = kMagisk;
    } else if (has_value && is_option(arg, "-i", "--input")) {
      input_path = argv[++i];
    } else if (has_value && is_option(arg, "-P", "--policy")) {
      g_policy_path = argv[++i];
    } else if (has_value && is_option(arg, "-o", "--output")) {
      g_output_path = argv[++i];
    } else if (is_option(arg, "-V", "--version")) {
      printf("%s %s\n", program, kVersion);
      return finish();
    } else if (is_option(arg, "-h", "--help")) {
      print_help(program);
      return finish();
    } else {
      fprintf(stderr, "Unknown option: %s\n", arg);
      fprintf(stderr, "Try '%s --help' for more information.\n", program);
      return 2;
    }
  }

  if (g_direct_load) {
    g_policy_path = kLivePolicy;
    if (g_form != kMagisk) g_form = kSepolicyInject;
    g_script = 0;
  }

  find_in_path("sepolicy-inject", g_sepolicy_inject);
  if (!find_in_path("magiskpolicy", g_magiskpolicy))
    copy_cut(g_magiskpolicy, sizeof g_magiskpolicy, kDefaultMagisk, strlen(kDefaultMagisk));

  FILE *in = stdin;
  if (input_path) {
    in = fopen(input_path, "r");
    if (!in) {
      perror("Cannot open input file");
      return 1;
    }
  }
  // A directory opens, and would read as an empty log.
  struct stat st;
  if (fstat(fileno(in), &st) == 0 && S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    perror("Cannot read input file");
    return 1;
  }

  // The script stops at its first failure: a policy whose copy or inject
  // failed is never loaded. Each path given on the command line follows
  // `--`, so that one spelled like an option stays a path.
  if (g_script) {
    fputs("set -e\ncp -- ", stdout);
    fputs(kLivePolicy, stdout);
    putchar(' ');
    print_word(g_policy_path);
    putchar('\n');
  }

  // A line longer than the buffer is skipped whole: its cut first part could
  // yield a wrong rule, and its rest, taken as a line of its own, one forged
  // by whoever named a file.
  static char line[kLineSize];
  bool in_long_line = false;
  bool long_line_is_denial = false;
  for (;;) {
    line[kLineSize - 1] = 1;  // stays set unless the read fills the buffer
    if (!fgets(line, sizeof line, in)) break;
    bool full = line[kLineSize - 1] == '\0' && line[kLineSize - 2] != '\n';
    if (full) {
      // A line that fills the buffer exactly ends with what comes next.
      const int next = getc(in);
      if (next == EOF || next == '\n') {
        full = false;
      } else {
        ungetc(next, in);
      }
    }
    if (full || in_long_line) {
      long_line_is_denial = long_line_is_denial || strstr(line, "avc:") != nullptr;
      if (!full) {
        if (long_line_is_denial) ++g_losses.long_lines;
        long_line_is_denial = false;
      }
      in_long_line = full;
      continue;
    }
    handle_line(line);
  }
  if (in_long_line && long_line_is_denial) ++g_losses.long_lines;
  const bool read_failed = ferror(in) != 0;
  const int read_errno = errno;
  if (in != stdin) fclose(in);
  if (read_failed) {
    // A script whose input broke off must not load a policy built from part of it.
    errno = read_errno;
    perror("Cannot read input file");
    finish();
    return 1;
  }

  if (g_script) {
    fputs("cp -- ", stdout);
    print_word(g_output_path);
    printf(" %s\n", kLivePolicy);
    printf("load_policy %s\n", kLivePolicy);
  }

  const bool lost = report_losses();
  const int written = finish();
  return written != 0 ? written : lost ? 1 : 0;
}
