/*
 * Binds zlib through SharedLibrary and calls it, then checks the message kept for an absent
 * library and for an absent function.
 */
#include "diff/content/shared_library.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace diff::content {
namespace {

struct Zlib {
  // Declared first because members are initialised in order, and the bindings below already call
  // into it.
  SharedLibrary library{"libz.so.1"};
  VELTRANE_BIND(library, zlibVersion);
  VELTRANE_BIND(library, crc32);
};

TEST(SharedLibrary, BindsTheFunctionsOfTheLibraryItOpens) {
  const Zlib z;
  EXPECT_STREQ(z.zlibVersion(), ZLIB_VERSION);
  // The length passed is 9, which leaves out the terminating zero of the array.
  const unsigned char bytes[] = "123456789";
  EXPECT_EQ(z.crc32(0, bytes, 9), 0xcbf43926u);
}

TEST(SharedLibrary, ItIsReadyWhenEveryBoundFunctionWasFound) {
  const Zlib z;
  EXPECT_TRUE(z.library.ready());
}

TEST(SharedLibrary, AMissingLibraryOrFunctionIsAnErrorThatNamesIt) {
  const SharedLibrary absent("libveltrane-absent.so.0");
  EXPECT_EQ(absent.address("anything"), nullptr);
  ASSERT_FALSE(absent.ready());
  EXPECT_EQ(absent.ready().error().message(),
            "the library libveltrane-absent.so.0 is missing: libveltrane-absent.so.0: cannot open shared object "
            "file: No such file or directory");

  // A later lookup that succeeds does not clear the failure: crc32 is found, yet ready() still
  // names the first missing function.
  const SharedLibrary zlib("libz.so.1");
  EXPECT_EQ(zlib.address("veltrane_absent"), nullptr);
  EXPECT_NE(zlib.address("crc32"), nullptr);
  ASSERT_FALSE(zlib.ready());
  EXPECT_EQ(zlib.ready().error().message(), "the library libz.so.1 has no function veltrane_absent");
}

}  // namespace
}  // namespace diff::content
