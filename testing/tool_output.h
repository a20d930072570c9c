// Files made by outside tools (msgfmt, javac) for tests: nothing when the
// tool is not installed, so the test can skip.
#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/process.h"
#include "testing/temp_dir.h"

namespace test_support {

// Writes `inputs` (name, text) into a fresh directory, runs `argv` there and
// returns the bytes of `output`; nothing when the tool did not run or made
// no such file.
inline std::optional<std::string> tool_output(
    const std::vector<std::string>& argv,
    const std::vector<std::pair<std::string, std::string>>& inputs, const std::string& output) {
  TempDir dir;
  for (const auto& [name, text] : inputs) dir.write(name, text);
  common::Command command;
  command.argv = argv;
  command.cwd = dir.path().string();
  auto ran = common::run_process(command);
  if (!ran || !ran->status.success()) return std::nullopt;
  std::ifstream in(dir.path() / output, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace test_support
