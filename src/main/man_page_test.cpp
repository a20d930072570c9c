/*
 * Checks the page made from the program's real command description: groff, which must be
 * installed, has to format it without complaint, and its source has to name the options and main
 * commands while listing none of the aliases as options.
 */
#include "main/man_page.h"

#include <gtest/gtest.h>

#include "common/process.h"
#include "main/args.h"

namespace veltrane {
namespace {

TEST(ManPage, GroffFormatsItWithoutWarnings) {
  common::Command command;
  // The -ww flag turns on all of groff's warnings. A warning goes to stderr and need not change
  // the status, so the check for empty stderr matters most.
  command.argv = {"groff", "-man", "-Tutf8", "-ww"};
  command.input = man_page(veltrane_command());
  const auto out = common::run_process(command);
  ASSERT_TRUE(out) << out.error().message();
  EXPECT_TRUE(out->status.success());
  EXPECT_EQ(out->err, "");
  EXPECT_NE(out->out.find("Exit codes: 0 on success"), std::string::npos);
}

TEST(ManPage, DescribesEveryOptionAndCommandButNoHiddenAlias) {
  const std::string page = man_page(veltrane_command());
  EXPECT_TRUE(page.starts_with(".TH veltrane 1 \"veltrane 0.7.0\"\n"));
  for (const cli::Option& option : veltrane_command().options) {
    std::string name = "\\-\\-";
    // Repeats the hyphen escaping of the page source, so "--tui-tick-rate" is looked for as
    // "\-\-tui\-tick\-rate".
    for (char c : option.name) name += c == '-' ? std::string("\\-") : std::string(1, c);
    EXPECT_NE(page.find("\\fB" + name + "\\fR"), std::string::npos) << option.name;
  }
  for (std::string_view command : {"veltrane git configure", "veltrane jj configure",
                                   "veltrane util completions", "veltrane util man",
                                   "veltrane util graphics"}) {
    EXPECT_NE(page.find(command), std::string::npos) << command;
  }
  for (std::string_view hidden : {"batch", "maximal", "full"}) {
    // The help texts mention the aliases in prose; none is listed as an option.
    EXPECT_EQ(page.find(std::string("\\fB\\-\\-") + std::string(hidden) + "\\fR"), std::string::npos);
  }
}

}  // namespace
}  // namespace veltrane
