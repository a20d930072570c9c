// Runs the built avcrules as a child process, as a shell pipeline would.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "testing/temp_dir.h"

extern char **environ;

namespace {

struct Outcome {
  std::string out;
  std::string err;
  int status = -1;
};

struct Invocation {
  std::vector<std::string> args;
  std::string input;
  std::optional<std::string> path;  // nullopt: PATH unset
  std::string cwd;                  // empty: stay where the test runs
  int stdout_fd = -1;               // >= 0: the child writes there instead of a pipe
};

std::string binary() {
  const char *dir = std::getenv("VELTRANE_BIN");
  return std::string(dir ? dir : "build/bin") + "/avcrules";
}

Outcome run(const Invocation &r) {
  // A child that exits without reading all its input must not kill the
  // test with SIGPIPE: the write then fails with EPIPE instead.
  static const bool pipe_ignored = (std::signal(SIGPIPE, SIG_IGN), true);
  (void)pipe_ignored;
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0)
    ADD_FAILURE() << "pipe: " << std::strerror(errno);

  std::vector<std::string> env;
  for (char **e = environ; *e; ++e)
    if (std::strncmp(*e, "PATH=", 5) != 0) env.emplace_back(*e);
  if (r.path) env.push_back("PATH=" + *r.path);
  std::vector<char *> envp;
  for (auto &e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  // argv[0] as a user would type it, so messages naming it are fixed.
  std::vector<std::string> args{"avcrules"};
  args.insert(args.end(), r.args.begin(), r.args.end());
  std::vector<char *> argv;
  for (auto &a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::string exe = binary();

  pid_t pid = fork();
  if (pid == 0) {
    std::signal(SIGPIPE, SIG_DFL);
    dup2(in[0], 0);
    dup2(r.stdout_fd >= 0 ? r.stdout_fd : out[1], 1);
    dup2(err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    if (!r.cwd.empty() && chdir(r.cwd.c_str()) != 0) _exit(126);
    execve(exe.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  // Without it a large write blocks whole while the child waits on a full stdout.
  fcntl(in[1], F_SETFL, O_NONBLOCK);

  // Feed and drain together: a large input or output would fill a pipe.
  Outcome o;
  size_t written = 0;
  if (r.input.empty()) {
    close(in[1]);
    in[1] = -1;
  }
  pollfd fds[3] = {{in[1], POLLOUT, 0}, {out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string *sinks[3] = {nullptr, &o.out, &o.err};
  while (fds[0].fd >= 0 || fds[1].fd >= 0 || fds[2].fd >= 0) {
    if (poll(fds, 3, -1) < 0) {
      if (errno == EINTR) continue;
      ADD_FAILURE() << "poll: " << std::strerror(errno);
      break;
    }
    if (fds[0].fd >= 0 && fds[0].revents) {
      ssize_t n = write(fds[0].fd, r.input.data() + written, r.input.size() - written);
      if (n > 0) written += size_t(n);
      if ((n < 0 && errno != EAGAIN) || written == r.input.size()) {
        close(fds[0].fd);
        fds[0].fd = -1;
      }
    }
    for (int i = 1; i < 3; ++i) {
      if (fds[i].fd < 0 || !fds[i].revents) continue;
      char buf[65536];
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, size_t(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
      }
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  o.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return o;
}

// A temporary tree: tools/ holds executable sepolicy-inject and
// magiskpolicy, noexec/ a sepolicy-inject without execute permission,
// empty/ nothing.
class ToolTree {
 public:
  ToolTree() {
    for (const char *dir : {"tools", "noexec", "empty"}) mkdir((root_ + "/" + dir).c_str(), 0755);
    touch("tools/sepolicy-inject", 0755);
    touch("tools/magiskpolicy", 0755);
    touch("noexec/sepolicy-inject", 0644);
  }
  const std::string &root() const { return root_; }

 private:
  void touch(const char *name, mode_t mode) {
    int fd = open((root_ + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
    (void)!write(fd, "#!/bin/sh\n", 10);
    close(fd);
    chmod((root_ + "/" + name).c_str(), mode);
  }
  test_support::TempDir dir_;
  std::string root_ = dir_.path().string();
};

// "@" in a case stands for the tool tree's root, "@SRC" for the source tree.
std::string expand(std::string s, const std::string &root) {
  for (size_t at; (at = s.find("@SRC")) != std::string::npos;)
    s.replace(at, 4, AVCRULES_SOURCE_DIR);
  for (size_t at = 0; (at = s.find('@', at)) != std::string::npos; at += root.size())
    s.replace(at, 1, root);
  return s;
}

std::string denial(const std::string &perms,
                   const std::string &scontext = "u:r:untrusted_app:s0:c512,c768",
                   const std::string &tcontext = "u:object_r:app_data_file:s0",
                   const std::string &tclass = "file") {
  return "type=1400 audit(0.0:1): avc: denied { " + perms +
         " } for pid=1 comm=\"app\" name=\"a\" scontext=" + scontext + " tcontext=" + tcontext +
         " tclass=" + tclass + " permissive=0\n";
}

const std::string kRule = "allow untrusted_app app_data_file:file { read write };\n";
const std::string kDenial = denial("write read");
const std::string kInjectArgs = " -s untrusted_app -t app_data_file -c file -p read,write";
const std::string kLive = "/sys/fs/selinux/policy";
const std::string kTmp = "/data/local/tmp/policy";
const std::string kScriptOpen = "set -e\ncp -- " + kLive + " " + kTmp + "\n";
const std::string kScriptClose = "cp -- " + kTmp + " " + kLive + "\nload_policy " + kLive + "\n";
const std::string kMagiskRule = " --live 'allow untrusted_app app_data_file file { read write }'\n";
const std::string kUnknown = "Try 'avcrules --help' for more information.\n";

const std::string kHelp =
    "Usage: avcrules [OPTIONS] [-i <inputfile>]\n"
    "Version: 1.3.4\n\n"
    "Options:\n"
    "      --sepolicy-inject    Emit sepolicy-inject commands (direct-load form:\n"
    "                           -P /sys/fs/selinux/policy -l)\n"
    "  -S, --sepolicy-script    Emit sepolicy-inject commands wrapped in a\n"
    "                           copy / inject / copy-back / load_policy script\n"
    "                           (uses -P/-o; overrides direct-load)\n"
    "  -L, --direct-load        Same as --sepolicy-inject; kept for clarity\n"
    "      --magisk             Emit magiskpolicy --live commands\n"
    "  -i, --input FILE         Read AVC denials from FILE instead of stdin\n"
    "  -P, --policy PATH        Policy file for sepolicy-inject [default: /data/local/tmp/policy]\n"
    "  -o, --output PATH        Output file for sepolicy-inject [default: /data/local/tmp/policy]\n"
    "  -V, --version            Print version and exit\n"
    "  -h, --help               Show this help\n\n"
    "Default input: stdin\n"
    "Without -L, -P or -o, only the missing SELinux rules are printed.\n"
    "sepolicy-inject and magiskpolicy are resolved via PATH if available.\n"
    "Only lines containing both \"avc:\" and \"denied\" are processed.\n"
    "Duplicate rules are printed only once (permissions are normalized).\n";

std::string names(int from, int to, const char *prefix) {  // from..to, in that order
  std::string s;
  for (int i = from; from <= to ? i <= to : i >= to; i += from <= to ? 1 : -1) {
    char name[16];
    std::snprintf(name, sizeof name, "%s%02d", prefix, i);
    s += (s.empty() ? "" : " ") + std::string(name);
  }
  return s;
}

// `count` permissions of 30 bytes: 33 fill the 1023 bytes kept of the
// braces' text.
std::string long_perms(int count) {
  std::string s;
  for (int i = 0; i < count; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "%02d", i);
    s += (s.empty() ? "" : " ") + std::string(28, 'p') + name;
  }
  return s;
}

// Lines of 9000 bytes. The first holds its denial within the 8191 bytes that
// one read takes; the second is shaped so its rest, taken as a line, would
// be a denial chosen by whoever named the file.
std::string long_lines() {
  std::string first = denial("read");
  first.back() = ' ';
  first += std::string(9000 - first.size() - 1, 'x') + "\n";
  std::string head = "avc: denied { read } for path=\"/";
  std::string forged = "scontext=u:r:evil:s0/avc:denied{write}\"";
  std::string tail = " scontext=u:r:a:s0 tcontext=u:r:b:s0 tclass=file permissive=0\n";
  std::string second = head + std::string(8191 - head.size(), 'x') + forged;
  second += std::string(9000 - second.size() - tail.size(), 'y') + tail;
  return first + second;
}

struct Case {
  const char *name;
  std::vector<std::string> args;
  std::string input;
  std::optional<std::string> path;
  std::string out;
  std::string err;
  int status;
};

const Case kCases[] = {
    {"AllowRule", {}, kDenial, "@/empty", kRule, "", 0},
    {"DuplicateAndReordered",
     {},
     kDenial + denial("read write read") + denial("read") + kDenial,
     "@/empty",
     kRule + "allow untrusted_app app_data_file:file { read };\n",
     "",
     0},
    {"PolicyPathsAloneKeepAllowRules", {"-P", "/p", "-o", "/o"}, kDenial, "@/empty", kRule, "", 0},
    {"DemoLog",
     {"-i", "@SRC/examples/denials.log"},
     "",
     "@/empty",
     kRule + "allow vold tmpfs:dir { search };\n"
             "allow surfaceflinger hal_graphics_composer_default:binder { call };\n"
             "allow netd init:unix_stream_socket { connectto };\n"
             "allow logd proc_kmsg:file { getattr open read };\n",
     "",
     0},
    {"InjectWithoutTool",
     {"--sepolicy-inject"},
     kDenial,
     "@/empty",
     "sepolicy-inject" + kInjectArgs + " -P " + kLive + " -l\n",
     "",
     0},
    {"InjectSkipsNonExecutable",
     {"--sepolicy-inject"},
     kDenial,
     "@/noexec:@/tools",
     "@/tools/sepolicy-inject" + kInjectArgs + " -P " + kLive + " -l\n",
     "",
     0},
    {"InjectFromEmptyPathEntry",
     {"-L"},
     kDenial,
     ":@/empty",
     "./sepolicy-inject" + kInjectArgs + " -P " + kLive + " -l\n",
     "",
     0},
    {"InjectWithPathUnset",
     {"-L"},
     kDenial,
     std::nullopt,
     "sepolicy-inject" + kInjectArgs + " -P " + kLive + " -l\n",
     "",
     0},
    {"DirectLoadOverridesPolicy",
     {"-P", "/p", "--sepolicy-inject"},
     kDenial,
     "@/empty",
     "sepolicy-inject" + kInjectArgs + " -P " + kLive + " -l\n",
     "",
     0},
    {"DirectLoadOverridesScript",
     {"-L", "-S"},
     kDenial,
     "@/empty",
     "sepolicy-inject" + kInjectArgs + " -P " + kLive + " -l\n",
     "",
     0},
    {"Script",
     {"-S"},
     kDenial,
     "@/tools",
     kScriptOpen + "@/tools/sepolicy-inject" + kInjectArgs + " -P " + kTmp + " -o " + kTmp + "\n" +
         kScriptClose,
     "",
     0},
    {"ScriptEmptyInput", {"-S"}, "", "@/empty", kScriptOpen + kScriptClose, "", 0},
    {"ScriptPaths",
     {"-P", "/a", "-P", "/p", "--sepolicy-script", "-o", "/o"},
     kDenial,
     "@/empty",
     "set -e\ncp -- " + kLive + " /p\nsepolicy-inject" + kInjectArgs + " -P /p -o /o\ncp -- /o " + kLive +
         "\nload_policy " + kLive + "\n",
     "",
     0},
    // Paths that look like options stay paths.
    {"ScriptPathsLikeOptions",
     {"-S", "-P", "-x", "-o", "-o"},
     kDenial,
     "@/empty",
     "set -e\ncp -- " + kLive + " -x\nsepolicy-inject" + kInjectArgs + " -P -x -o -o\ncp -- -o " + kLive +
         "\nload_policy " + kLive + "\n",
     "",
     0},
    {"MagiskInScript",
     {"-S", "--magisk"},
     kDenial,
     "@/tools",
     kScriptOpen + "@/tools/magiskpolicy" + kMagiskRule + kScriptClose,
     "",
     0},
    {"ScriptAfterMagisk",
     {"--magisk", "-S"},
     kDenial,
     "@/empty",
     kScriptOpen + "sepolicy-inject" + kInjectArgs + " -P " + kTmp + " -o " + kTmp + "\n" +
         kScriptClose,
     "",
     0},
    {"MagiskAfterInject",
     {"--sepolicy-inject", "--magisk"},
     kDenial,
     "@/empty",
     "/product/bin/magiskpolicy" + kMagiskRule,
     "",
     0},
    {"Help", {"--help", "--bogus"}, "", "@/empty", kHelp, "", 0},
    {"Version", {"-V", "--help"}, "", "@/empty", "avcrules 1.3.4\n", "", 0},
    {"UnknownOption",
     {"--bogus", "--help"},
     kDenial,
     "@/empty",
     "",
     "Unknown option: --bogus\n" + kUnknown,
     2},
    {"JoinedValue", {"--input=x"}, "", "@/empty", "", "Unknown option: --input=x\n" + kUnknown, 2},
    {"PositionalArgument",
     {"denials.log"},
     "",
     "@/empty",
     "",
     "Unknown option: denials.log\n" + kUnknown,
     2},
    {"ValueMissing", {"-S", "-i"}, kDenial, "@/empty", "", "Unknown option: -i\n" + kUnknown, 2},
    {"DirectoryInput",
     {"-S", "-i", "@/empty"},
     "",
     "@/empty",
     "",
     "Cannot read input file: Is a directory\n",
     1},
    // Paths from the command line are one word each in the printed script.
    {"ScriptPathsQuoted",
     {"-S", "-P", "/p q", "-o", "/o'$(id)"},
     kDenial,
     "@/empty",
     "set -e\ncp -- " + kLive + " '/p q'\nsepolicy-inject" + kInjectArgs + " -P '/p q' -o '/o'\\''$(id)'\n" +
         "cp -- '/o'\\''$(id)' " + kLive + "\nload_policy " + kLive + "\n",
     "",
     0},
    {"MissingInputFile",
     {"-S", "-i", "@/empty/none.log"},
     "",
     "@/empty",
     "",
     "Cannot open input file: No such file or directory\n",
     1},
    // What does not fit is reported, and the run fails.
    {"SixtyFivePermissions",
     {},
     denial(names(65, 1, "p")) + denial(names(66, 1, "q")),
     "@/empty",
     "allow untrusted_app app_data_file:file { " + names(2, 65, "p") + " };\n" +
         "allow untrusted_app app_data_file:file { " + names(3, 66, "q") + " };\n",
     "avcrules: 3 permissions dropped past the 64 of one denial\n",
     1},
    {"LongPermissionsCut",
     {},
     denial(std::string(31, 'a') + "_first___ " + std::string(31, 'a') + "_second__"),
     "@/empty",
     "allow untrusted_app app_data_file:file { " + std::string(31, 'a') + " };\n",
     "avcrules: 2 permissions cut to 31 bytes\n",
     1},
    {"LongNamesAndListCut",
     {},
     denial("read", "u:r:" + std::string(300, 's') + ":s0", "u:r:" + std::string(256, 't') + ":s0") +
         denial(long_perms(34)) +
         // Cuts in a line that yields no rule are not counted.
         denial("read", "u:r:" + std::string(300, 's') + ":s0", "u:r:x:s0", "no;class"),
     "@/empty",
     "allow " + std::string(255, 's') + " " + std::string(255, 't') + ":file { read };\n" +
         "allow untrusted_app app_data_file:file { " + long_perms(33) + " };\n",
     "avcrules: 2 names cut to 255 bytes\n"
     "avcrules: 1 permission list cut to 1023 bytes\n",
     1},
    // A line longer than one read is skipped whole: neither its cut first
    // part nor its rest is taken as a line.
    {"LongLines",
     {},
     long_lines() + std::string(9000, 'z') + "\n" + denial("open"),
     "@/empty",
     "allow untrusted_app app_data_file:file { open };\n",
     "avcrules: 2 denial lines longer than 8191 bytes skipped\n",
     1},
    // A line that fills the buffer to its last byte, its line feed
    // unread, is whole; one byte more is not.
    {"LineOfTheBufferSize",
     {},
     [] {
       std::string line = denial("open");
       line.back() = ' ';
       std::string at_size = line + std::string(8191 - line.size(), 'x') + "\n";
       std::string over = denial("read");
       over.back() = ' ';
       return at_size + over + std::string(8192 - over.size(), 'x') + "\n";
     }(),
     "@/empty",
     "allow untrusted_app app_data_file:file { open };\n",
     "avcrules: 1 denial line longer than 8191 bytes skipped\n",
     1},
    {"ContextWithoutLevel",
     {},
     denial("read", "u:r:untrusted_app") + denial("write", "u:r:a:s0", "u:object_r:b") +
         "avc: denied { open } scontext=u:r:a:s0 tclass=file tcontext=u:object_r:b\n",
     "@/empty",
     "allow untrusted_app app_data_file:file { read };\nallow a b:file { write };\nallow a b:file "
     "{ open };\n",
     "",
     0},
    // A context short of two colons must not borrow them from the next field.
    {"NotDenials",
     {},
     "avc: granted { read } scontext=u:r:a:s0 tcontext=u:r:b:s0 tclass=file\n"
     "denied { read } scontext=u:r:a:s0 tcontext=u:r:b:s0 tclass=file\n"
     "avc: denied { read } scontext=u:r:a:s0 tcontext=u:r:b:s0\n"
     "avc: denied { read } scontext=u:a tcontext=u:r:b:s0 tclass=file\n"
     "avc: denied { } scontext=u:r:a:s0 tcontext=u:r:b:s0 tclass=file\n"
     "avc: denied { read scontext=u:r:a:s0 tcontext=u:r:b:s0 tclass=file\n"
     // Only the word right after "avc:" makes a denial.
     "avc: granted { read } for comm=\"denied\" scontext=u:r:a:s0 tcontext=u:r:b:s0 tclass=file\n"
     "avc: granted { read } for name=\"avc: denied { write }\" scontext=u:r:a:s0 tcontext=u:r:b:s0 "
     "tclass=file\n"
     "avc: deniedx { read } scontext=u:r:a:s0 tcontext=u:r:b:s0 tclass=file\n"
     "denied { read } avc: scontext=u:r:a:s0 tcontext=u:r:b:s0 tclass=file\n",
     "@/empty",
     "",
     "",
     0},
    {"FieldOrderFree",
     {},
     "tclass=dir avc: denied { search } tcontext=u:r:b:s0 scontext=u:r:a:s0\n",
     "@/empty",
     "allow a b:dir { search };\n",
     "",
     0},
    // A key inside a quoted value is not a field.
    {"SpoofedField",
     {},
     "avc: denied { read } for name=\"scontext=u:r:x;id;:s0\" comm=\"tclass=x;id\" "
     "scontext=u:r:a:s0 "
     "tcontext=u:r:b:s0 tclass=file\n"
     "avc: denied { write } for name=\"tcontext=u:r:evil:s0\" scontext=u:r:a:s0 tcontext=u:r:b:s0 "
     "tclass=file\n"
     // Spaces inside a quoted value do not start fields either.
     "avc: denied { open } for name=\"x scontext=u:r:evil_t:s0 tcontext=u:r:shadow_t:s0 tclass=file\" "
     "scontext=u:r:a:s0 tcontext=u:r:b:s0 tclass=dir\n"
     // Nor does anything after a quote that never closes.
     "avc: denied { link } scontext=u:r:a:s0 tcontext=u:r:b:s0 comm=\"x tclass=file\n",
     "@/empty",
     "allow a b:file { read };\nallow a b:file { write };\nallow a b:dir { open };\n",
     "",
     0},
    {"ShellTextInFields",
     {"--magisk"},
     denial("read;reboot") + denial("read", "u:r:a$(id):s0") +
         denial("read", "u:r:a:s0", "u:r:b':s0") +
         denial("read", "u:r:a:s0", "u:r:b:s0", "file|sh") + denial("read", "u:r::s0") +
         "avc: denied { read } scontext=u:r:a:s0 tcontext=u:r:b:s0 tclass= permissive=0\n" +
         denial("read", "u:r:a:s0", "u:r:b:s0", "f\xc3\xa9") + denial("read\vwrite"),
     "@/empty",
     "",
     "",
     0},
};

void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

class Avcrules : public testing::TestWithParam<Case> {};

TEST_P(Avcrules, Output) {
  const Case &c = GetParam();
  ToolTree tree;
  Invocation r;
  for (const auto &a : c.args) r.args.push_back(expand(a, tree.root()));
  r.input = c.input;
  if (c.path) r.path = expand(*c.path, tree.root());
  // An empty PATH entry then finds the tools.
  r.cwd = tree.root() + "/tools";
  Outcome o = run(r);
  EXPECT_EQ(o.out, expand(c.out, tree.root()));
  EXPECT_EQ(o.err, c.err);
  EXPECT_EQ(o.status, c.status);
}

INSTANTIATE_TEST_SUITE_P(Cases, Avcrules, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case> &info) {
                           return std::string(info.param.name);
                         });

// The table keeps 8192 rules; later new ones are dropped, known ones still
// recognised.
TEST(AvcrulesTable, KeepsAtMost8192Rules) {
  std::string input, expected;
  for (int i = 0; i <= 8192; ++i) {
    std::string type = "t" + std::to_string(i);
    input += denial("read", "u:r:" + type + ":s0");
    if (i < 8192) expected += "allow " + type + " app_data_file:file { read };\n";
  }
  input += denial("read", "u:r:t0:s0") + denial("read", "u:r:t8192:s0");
  Invocation r;
  r.input = input;
  r.path = "/nonexistent";
  Outcome o = run(r);
  EXPECT_EQ(o.out, expected);
  EXPECT_EQ(o.err, "avcrules: 2 denials of new rules dropped: the table is full at 8192\n");
  EXPECT_EQ(o.status, 1);
}

// A tool found on PATH is printed as one shell word, whatever its directory
// is called.
TEST(AvcrulesOutput, ToolPathIsQuoted) {
  ToolTree tree;
  const std::string odd = tree.root() + "/a b'c=d";
  ASSERT_EQ(mkdir(odd.c_str(), 0755), 0);
  const std::string tool = odd + "/magiskpolicy";
  int fd = open(tool.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0755);
  ASSERT_GE(fd, 0);
  close(fd);
  Invocation r;
  r.args = {"--magisk"};
  r.input = kDenial;
  r.path = odd;
  Outcome o = run(r);
  unlink(tool.c_str());
  rmdir(odd.c_str());
  EXPECT_EQ(o.out, "'" + tree.root() + "/a b'\\''c=d/magiskpolicy'" + kMagiskRule);
  EXPECT_EQ(o.status, 0);
}

// The script stops at its first failing step: a failed copy loads nothing.
TEST(AvcrulesOutput, ScriptStopsAtTheFirstFailure) {
  test_support::TempDir tree;
  const std::string root = tree.path().string();
  const std::string tools = root + "/tools";
  mkdir(tools.c_str(), 0755);
  auto tool = [&](const std::string &name, const std::string &body) {
    const std::string path = tools + "/" + name;
    FILE *f = fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs(("#!/bin/sh\n" + body + "\n").c_str(), f);
    fclose(f);
    chmod(path.c_str(), 0755);
  };
  const std::string ran = root + "/ran";
  tool("cp", "echo cp >> " + ran + "; exit 1");
  tool("sepolicy-inject", "echo inject >> " + ran);
  tool("load_policy", "echo load_policy >> " + ran);
  Invocation r;
  r.args = {"-S"};
  r.input = kDenial;
  r.path = tools;
  Outcome o = run(r);
  ASSERT_EQ(o.status, 0);
  const std::string script = root + "/script.sh";
  FILE *f = fopen(script.c_str(), "w");
  ASSERT_NE(f, nullptr);
  fputs(o.out.c_str(), f);
  fclose(f);
  const std::string command = "PATH=" + tools + " /bin/sh " + script + " 2>/dev/null";
  EXPECT_NE(std::system(command.c_str()), 0);
  FILE *log = fopen(ran.c_str(), "r");
  ASSERT_NE(log, nullptr);
  char text[64] = {};
  size_t n = fread(text, 1, sizeof text - 1, log);
  fclose(log);
  EXPECT_EQ(std::string(text, n), "cp\n");
}

// A script cut short must not end as a success.
TEST(AvcrulesOutput, WriteFailureFails) {
  int full = open("/dev/full", O_WRONLY);
  if (full < 0) GTEST_SKIP() << "no /dev/full";
  Invocation r;
  r.args = {"-S"};
  r.input = kDenial;
  r.path = "/nonexistent";
  r.stdout_fd = full;
  Outcome o = run(r);
  close(full);
  EXPECT_EQ(o.err, "Cannot write output: No space left on device\n");
  EXPECT_EQ(o.status, 1);
}

}  // namespace
