/*
 * Checks the huge page decision at two levels: as a function of file sizes and a settings string,
 * and in the built program, where large inputs must neither start it twice nor change its output.
 * The fixture writes the inputs to a temporary directory and sizes the large pair from
 * kHugePageMinBytes, so both tests follow that constant. Starts are counted from the record the
 * dynamic loader writes to stderr.
 */
#include "main/large_inputs.h"

#include <elf.h>
#include <link.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/program_test_util.h"
#include "testing/test_repo.h"
#include "testing/temp_dir.h"

namespace {

using veltrane::program_test::Env;

class LargeInputs : public ::testing::Test {
 protected:
  std::string file(const std::string& name, const std::string& bytes) {
    review::testing::write_file(dir_.path() / name, bytes);
    return (dir_.path() / name).string();
  }
  // Two C files that together just reach the size for huge pages.
  std::vector<std::string> large_pair() {
    std::string before, after;
    // The bound is on the sum, so neither file has to reach 32768 bytes alone.
    for (int i = 0; before.size() + after.size() < veltrane::kHugePageMinBytes; ++i) {
      before += "int f" + std::to_string(i) + "(void) { return " + std::to_string(i) + "; }\n";
      // Only multiples of 97 change sign: f97 returns 97 before and -97 after, while f0 stays
      // equal because -0 is 0.
      after += "int f" + std::to_string(i) + "(void) { return " + std::to_string(i % 97 ? i : -i) + "; }\n";
    }
    return {file("c.c", before), file("d.c", after)};
  }
  test_support::TempDir dir_;
};

TEST_F(LargeInputs, HugePagesOnlyForLargeInputsTheCallerLeftTheHeapTo) {
  const std::vector<std::string> large = large_pair();
  const std::vector<std::string> small = {file("a.c", "int a = 1;\n"), file("b.c", "int a = 2;\n")};
  // The path "gone" is never written, so its stat fails and adds nothing, and e.c alone is far
  // below the limit.
  const std::vector<std::string> missing = {file("e.c", "int a;\n"), (dir_.path() / "gone").string()};
  struct Case {
    const char* name;
    std::vector<std::string> files;
    const char* tunables;
    bool want;
  };
  const std::vector<Case> cases = {
      {"large", large, nullptr, true},
      {"large, empty settings", large, "", true},
      {"large, other settings", large, "glibc.malloc.arena_max=2", true},
      {"small", small, nullptr, false},
      {"a path that is no file", missing, nullptr, false},
      {"huge pages chosen", large, "glibc.malloc.hugetlb=0", false},
      {"growth chosen", large, "glibc.malloc.arena_max=2:glibc.malloc.top_pad=4096", false},
  };
  for (const Case& c : cases) {
    // The size count skips index 0, so a name has to stand there or the first file would be left
    // out.
    std::vector<std::string> args = {"veltrane"};
    args.insert(args.end(), c.files.begin(), c.files.end());
    EXPECT_EQ(veltrane::wants_huge_pages(args, c.tunables), c.want) << c.name;
  }
}

// How many times the loader started the program: it notes the C library
// once a start.
int starts(const std::string& record) {
  constexpr const char* kLibc = "file=libc.so.6 [0];  needed by";
  int n = 0;
  // Each search resumes one past the last match, or it would find the same line forever. A program
  // that executed itself again would keep its stderr and add a second line.
  for (std::size_t at = record.find(kLibc); at != std::string::npos; at = record.find(kLibc, at + 1)) ++n;
  return n;
}

// The dynamic loader named by this test program, as the program's was.
std::string loader() {
  std::string found;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* out) {
        // PT_INTERP points at the loader's path, a null-terminated string in the mapped image. Its
        // address is relative to where the program was loaded, so dlpi_addr is added. A program
        // without this header leaves the result empty.
        for (int i = 0; i < info->dlpi_phnum; ++i)
          if (info->dlpi_phdr[i].p_type == PT_INTERP)
            *static_cast<std::string*>(out) =
                reinterpret_cast<const char*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
        return 1;  // the program itself comes first
      },
      &found);
  return found;
}

// Large inputs start the program once, however it is started: directly or
// through the dynamic loader, which a second start from the program's own
// image would meet as an unknown option.
TEST_F(LargeInputs, ALargeDiffStartsOnceAndReadsAsWithTheHeapLeftAlone) {
  const std::vector<std::string> large = large_pair();
  std::vector<std::string> args = {"--mode", "json"};
  args.insert(args.end(), large.begin(), large.end());
  const Env plain = {{"GLIBC_TUNABLES", std::nullopt}, {"LD_DEBUG", "files"}, {"NO_COLOR", "1"}};
  // Naming the hugetlb tunable makes wants_huge_pages return false, so this run gives the output
  // of the ordinary heap to compare with.
  const Env left_alone = {{"GLIBC_TUNABLES", "glibc.malloc.hugetlb=0"}, {"NO_COLOR", "1"}};
  const auto run = veltrane::program_test::veltrane(args, plain);
  const auto reference = veltrane::program_test::veltrane(args, left_alone);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(starts(run.err), 1);
  EXPECT_NE(run.out.find("\"operation\""), std::string::npos) << run.out.substr(0, 200);
  EXPECT_EQ(run.out, reference.out);

  const std::string ld = loader();
  ASSERT_FALSE(ld.empty());
  // The loader is what gets executed here, and the program is only its first argument.
  std::vector<std::string> through_loader = {ld, veltrane::program_test::program()};
  through_loader.insert(through_loader.end(), args.begin(), args.end());
  const auto loaded = veltrane::program_test::run(through_loader, {{"NO_COLOR", "1"}});
  EXPECT_EQ(loaded.status, 0) << loaded.err;
  EXPECT_EQ(loaded.out, reference.out);
}

}  // namespace
