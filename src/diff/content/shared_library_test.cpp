#include "diff/content/shared_library.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace diff::content {
namespace {

struct Zlib {
  SharedLibrary library{"libz.so.1"};
  VELTRANE_BIND(library, zlibVersion);
  VELTRANE_BIND(library, crc32);
};

TEST(SharedLibrary, BindsTheFunctionsOfTheLibraryItOpens) {
  const Zlib z;
  EXPECT_STREQ(z.zlibVersion(), ZLIB_VERSION);
  const unsigned char bytes[] = "123456789";
  EXPECT_EQ(z.crc32(0, bytes, 9), 0xcbf43926u);
}

TEST(SharedLibraryDeathTest, AMissingLibraryEndsTheRunAsAtStart) {
  EXPECT_EXIT(SharedLibrary("libveltrane-absent.so.0"), ::testing::ExitedWithCode(127),
              "^[^\n]*: error while loading shared libraries: libveltrane-absent\\.so\\.0: cannot "
              "open shared object file: No such file or directory\n$");
}

TEST(SharedLibraryDeathTest, AMissingFunctionEndsTheRunAsAtStart) {
  EXPECT_EXIT(SharedLibrary("libz.so.1").address("veltrane_absent"), ::testing::ExitedWithCode(127),
              "^[^\n]*: symbol lookup error: [^\n]*: undefined symbol: veltrane_absent\n$");
}

}  // namespace
}  // namespace diff::content
