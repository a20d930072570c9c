/*
 * Checks class listings against exact expected text, mostly on class files put together in memory,
 * so that the pool indices and opcodes are under the test's control. Malformed input comes from
 * changing or cutting a file that is first shown to list. The descriptor functions are tested
 * directly. The last test compiles real Java source and compares two listings through the
 * container diff; it is skipped when there is no compiler output.
 */
#include "diff/content/class_file/listing.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "diff/content/class_file/class_builder_test_util.h"
#include "diff/content/class_file/descriptor.h"
#include "diff/content/container/compare.h"
#include "diff/content/container/loaded.h"
#include "testing/tool_output.h"

namespace diff::content::class_file {
namespace {

using testing::ClassBuilder;
using testing::Method;

// Each int is cut to one byte, so a pool index passed here must be below 256.
std::string op(std::initializer_list<int> bytes) {
  std::string out;
  for (int b : bytes) out.push_back(static_cast<char>(b));
  return out;
}
// The index goes high byte first: 999 is 3 * 256 + 231, so opcode 187 gives the bytes 187, 3, 231.
std::string with_index(int code, std::uint16_t index) {
  return op({code, index >> 8, index & 0xFF});
}

TEST(ClassListing, HeaderFieldsMethodsAndReferences) {
  ClassBuilder b;
  b.this_class = b.class_ref("pkg/Greeter");
  b.super_class = b.class_ref("java/lang/Object");
  b.interfaces = {b.class_ref("java/lang/Runnable"), b.class_ref("java/io/Serializable")};
  const auto out = b.class_ref("java/lang/System");
  const auto field = b.member_ref(9, out, "out", "Ljava/io/PrintStream;");
  const auto print =
      b.member_ref(10, b.class_ref("java/io/PrintStream"), "println", "(Ljava/lang/String;)V");
  const auto count = b.member_ref(9, b.this_class, "count", "I");
  // The newline, quotes, backslash and control character must all come out escaped; a raw newline
  // would split the listing's line in two.
  const auto text = b.string_ref("hi\n\"there\"\\\x01");
  const auto five = b.number(5, 5);
  const auto half = b.number(4, std::bit_cast<std::uint32_t>(1.5f));
  const auto two = b.number(6, std::bit_cast<std::uint64_t>(2.0));
  const auto nan = b.number(4, std::bit_cast<std::uint32_t>(std::nanf("")));
  const auto minus_inf = b.number(6, std::bit_cast<std::uint64_t>(-HUGE_VAL));
  const auto tenth = b.number(4, std::bit_cast<std::uint32_t>(0.1f));
  const auto big = b.number(6, std::bit_cast<std::uint64_t>(1e20));
  b.fields = {{0x0004, b.utf8("count"), b.utf8("I")},
              {0x001A, b.utf8("names"), b.utf8("[[Ljava/util/List;")}};
  const auto run = b.utf8("run");
  const auto v = b.utf8("()V");
  // The first three instructions appear twice but are expected once, as repeated references are
  // dropped. Index 999 lies outside the pool and must show as "#999".
  const std::string code = with_index(178, field) + op({18, text}) + with_index(182, print) +
                           with_index(178, field) + op({18, text}) + with_index(182, print) +
                           with_index(180, count) + with_index(181, count) + with_index(20, five) +
                           op({18, half}) + with_index(20, two) + op({18, nan}) +
                           with_index(20, minus_inf) + op({18, tenth}) + with_index(20, big) +
                           with_index(187, 999) + op({177});
  // A plain method, an abstract one without code, and one whose parameter type Q is invalid, so
  // its descriptor is printed as it stands. Opcode 203 (0xCB) has no known length and ends the
  // walk, while the stated size still counts both bytes.
  b.methods = {{0x0001, run, v, code},
               {0x0409, b.utf8("main"), b.utf8("([Ljava/lang/String;I)V"), "", false},
               {0x0000, b.utf8("odd"), b.utf8("(Q)V"), op({0xCB, 177})}};
  const auto listed = listing(b.build());
  ASSERT_TRUE(listed);
  EXPECT_EQ(*listed,
            "public class pkg.Greeter extends java.lang.Object implements java.lang.Runnable, "
            "java.io.Serializable\n"
            "class file version 61.0\n"
            "\nfield protected int count\n"
            "\nfield private static final java.util.List[][] names\n"
            "\nmethod public void run()  [" +
                std::to_string(code.size()) +
                " bytes of code]\n"
                "    reads java.lang.System.out: java.io.PrintStream\n"
                "    loads \"hi\\n\\\"there\\\"\\\\\\u{1}\"\n"
                "    calls java.io.PrintStream.println(java.lang.String)\n"
                "    reads pkg.Greeter.count: int\n"
                "    writes pkg.Greeter.count: int\n"
                "    loads 5L\n"
                "    loads 1.5f\n"
                "    loads 2d\n"
                "    loads NaN\n"
                "    loads -Infinity\n"
                "    loads 0.1f\n"
                "    loads 100000000000000000000d\n"
                "    creates #999\n"
                "\nmethod public static abstract void main(java.lang.String[], int)\n"
                "\nmethod   odd(Q)V  [2 bytes of code]\n"
                "    (bytecode this listing cannot read)\n");
}

// Empty modifiers still leave their separating space, hence " class A". The flags 0x0601 are
// 0x0001 + 0x0200 + 0x0400, and an interface does not get the word "class" as well.
TEST(ClassListing, InterfacesAndFlaglessClasses) {
  ClassBuilder plain;
  plain.flags = 0;
  plain.this_class = plain.class_ref("A");
  EXPECT_EQ(listing(plain.build()), " class A\nclass file version 61.0\n");
  ClassBuilder shape;
  shape.flags = 0x0601;
  shape.this_class = shape.class_ref("Shape");
  EXPECT_EQ(listing(shape.build()), "public interface abstract Shape\nclass file version 61.0\n");
}

TEST(ClassListing, VersionsAndMalformedFiles) {
  // Both ends of the accepted version range, each with its nearest refused neighbour.
  for (const auto& [major, accepted] :
       std::vector<std::pair<int, bool>>{{44, false}, {45, true}, {100, true}, {101, false}}) {
    ClassBuilder b;
    b.major = static_cast<std::uint16_t>(major);
    b.this_class = b.class_ref("A");
    EXPECT_EQ(listing(b.build()).has_value(), accepted) << major;
  }
  ClassBuilder b;
  b.this_class = b.class_ref("A");
  b.methods = {{0x0001, b.utf8("m"), b.utf8("()V"), op({178, 0, 1, 177})}};
  const std::string whole = b.build();
  // This must list first, or the refusals below would prove nothing.
  ASSERT_TRUE(listing(whole));
  // Class attributes after the methods are not read: only the last two
  // bytes can go.
  for (std::size_t n = 0; n + 2 < whole.size(); ++n) EXPECT_FALSE(listing(whole.substr(0, n))) << n;
  std::string unknown_tag = whole;
  // Offset 10 is the tag of the first constant, after 4 bytes of magic, 4 of version and 2 of pool
  // count. Tag 2 is not a known constant, so the pool cannot be read.
  unknown_tag[10] = 2;
  EXPECT_FALSE(listing(unknown_tag));
  // A Code attribute claiming more code than it holds.
  std::string long_code = whole;
  // Finds the 32-bit code length 4 followed by the first opcode, 178. The low byte of that length
  // is at `at + 3`.
  const std::size_t at = long_code.find(op({0, 0, 0, 4, 178}));
  ASSERT_NE(at, std::string::npos);
  long_code[at + 3] = 9;
  EXPECT_FALSE(listing(long_code));
}

TEST(ClassListing, BadIndicesShowAsNumbersAndSwitchesAreWalked) {
  ClassBuilder b;
  b.flags = 0;
  b.this_class = 77;
  const auto name = b.utf8("m");
  // tableswitch at 0: padding to 4, default, low 1, high 2, two offsets;
  // then a call through a bad index; a lookupswitch with a negative count.
  std::string code = op({170, 0, 0, 0}) + op({0, 0, 0, 0}) + op({0, 0, 0, 1}) + op({0, 0, 0, 2}) +
                     op({0, 0, 0, 0, 0, 0, 0, 0}) + with_index(184, 500) +
                     op({196, 132, 0, 1, 0, 1}) +
                     op({171, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});
  // The name doubles as the descriptor; not starting with "(", it is printed whole after the name,
  // giving "mm" and an empty return type. In the code, the first switch takes 4 + 12 + 2 * 4 = 24
  // bytes, so the call is at 24, the six-byte wide increment at 27 and the last switch at 33,
  // padded to 36, with its count of -1 at 40. One wrong length would lose the call or the final
  // line.
  b.methods = {{0x0008, name, name, code}};
  const auto listed = listing(b.build());
  ASSERT_TRUE(listed);
  EXPECT_EQ(*listed,
            " class #77\nclass file version 61.0\n\nmethod static  mm  [" +
                std::to_string(code.size()) +
                " bytes of code]\n    calls #500\n    (bytecode this listing cannot read)\n");
}

TEST(ClassListing, TheOutputBudgetRejectsListingsFarLargerThanTheFile) {
  // Each method lists the one long string again; past 64 times the file's
  // size plus 64 KiB there is no listing.
  const auto build = [](int methods) {
    ClassBuilder b;
    b.this_class = b.class_ref("A");
    const auto text = b.string_ref(std::string(60'000, 's'));
    const auto v = b.utf8("()V");
    for (int i = 0; i < methods; ++i)
      b.methods.push_back({0x0001, b.utf8("m" + std::to_string(i)), v, with_index(19, text)});
    return b.build();
  };
  // The string alone allows 64 * 60,000 + 65,536 = 3,905,536 bytes. Fifty methods list about
  // 3,000,000 and fit; a hundred need about 6,000,000, and the few bytes each method adds to the
  // file do not make up for that.
  EXPECT_TRUE(listing(build(50)));
  EXPECT_FALSE(listing(build(100)));
}

TEST(Descriptors, TypesAndMethodSignatures) {
  // A class type without its closing semicolon is accepted and runs to the end, while a lone "["
  // or an unknown letter comes back unchanged.
  const std::pair<std::string_view, std::string_view> fields[] = {
      {"I", "int"},    {"[[J", "long[][]"}, {"Ljava/lang/String;", "java.lang.String"},
      {"La/B", "a.B"}, {"[", "["},          {"Q", "Q"},
  };
  for (const auto& [d, want] : fields) EXPECT_EQ(field_type(d), want) << d;
  using P = std::pair<std::string, std::string>;
  EXPECT_EQ(method_types("([Ljava/lang/String;I)V"), (P{"(java.lang.String[], int)", "void"}));
  // A missing ")" or return type costs only the return type; a bad parameter gives the whole
  // descriptor back.
  EXPECT_EQ(method_types("()"), (P{"()", ""}));
  EXPECT_EQ(method_types("(I"), (P{"(int)", ""}));
  EXPECT_EQ(method_types("(I)Q"), (P{"(int)", ""}));
  EXPECT_EQ(method_types("(Q)V"), (P{"(Q)V", ""}));
  EXPECT_EQ(method_types("V"), (P{"V", ""}));
}

// The file name has to match the public class, as javac requires.
std::optional<std::string> javac(std::string_view source) {
  return test_support::tool_output({"javac", "-d", ".", "Greeter.java"},
                                   {{"Greeter.java", std::string(source)}}, "Greeter.class");
}

constexpr std::string_view kGreeter = R"(
public class Greeter {
  private int count;
  public void greet(String name) { System.out.println("Hello, " + name); count++; }
  public int total() { return count * 2; }
}
)";

TEST(ClassListing, TwoCompilationsDifferInTheChangedMethodOnly) {
  std::string edited(kGreeter);
  // The 9 is the length of "count * 2", which occurs once in the source.
  edited.replace(edited.find("count * 2"), 9, "Math.max(count, 1)");
  const auto before = javac(kGreeter);
  const auto after = javac(edited);
  if (!before || !after) GTEST_SKIP() << "javac is not installed";
  const auto listed = listing(*before);
  ASSERT_TRUE(listed);
  // Checked only up to the "[", since the code size depends on how the installed javac compiles
  // the string concatenation.
  EXPECT_NE(listed->find("\nmethod public void greet(java.lang.String)  ["), std::string::npos);
  EXPECT_NE(listed->find("    writes Greeter.count: int\n"), std::string::npos);

  container::Loaded a("ZIP", 1, {{"Greeter.class", *before}});
  container::Loaded b("ZIP", 1, {{"Greeter.class", *after}});
  const auto diff = container::compare(Family::Archives, &a, &b, 0, container::Lines::Listed);
  ASSERT_EQ(diff.members.size(), 1u);
  const auto& text = std::get<container::TextDetail>(*diff.members[0].detail);
  std::vector<std::string> changed;
  for (const auto& line : text.lines) changed.push_back(std::string(1, line.sign) + line.text);
  ASSERT_FALSE(changed.empty());
  // New constants can shift pool indices throughout the second file, but listings print names for
  // them, so the changes stay within `total`: its header, through the code size, and the added
  // Math.max call.
  for (const std::string& line : changed) {
    EXPECT_TRUE(line.find("total") != std::string::npos ||
                line.find("Math.max") != std::string::npos)
        << line;
  }
  EXPECT_NE(std::find(changed.begin(), changed.end(), "+    calls java.lang.Math.max(int, int)"),
            changed.end());
}

}  // namespace
}  // namespace diff::content::class_file
