/*
 * Tests TLazyLibrary, using zlib as a library the system is expected to have; constructing it for
 * an absent library does not throw, so the error comes from Symbol.
 */
#include "platform/rtl/LazyLibrary.h"
#include <gtest/gtest.h>

namespace {

// What a missing library or function is told by: the message names what is missing.
TEST(LazyLibrary, NamesWhatIsMissing) {
  struct Case { const char* library; const char* function; bool functionNamed; };
  for (const Case& c : std::initializer_list<Case>{
         {"libmoli-absent.so.7", "moli_absent", false},
         {"libz.so.1", "moli_absent", true}}) {
    TLazyLibrary library(c.library);
    try {
      library.Symbol(c.function);
      ADD_FAILURE() << c.library << " " << c.function << " was found";
    } catch (const ELibraryNotFound& E) {
      EXPECT_TRUE(E.Message().contains(QLatin1String(c.library))) << E.Message().toStdString();
      // An absent library's message names only the library; a present library without the function
      // names both.
      EXPECT_EQ(E.Message().contains(QLatin1String(c.function)), c.functionNamed) << E.Message().toStdString();
    }
  }
}

TEST(LazyLibrary, GivesAFunctionThatCanBeCalled) {
  TLazyLibrary library("libz.so.1");
  using TVersion = const char*();
  const char* version = library.Function<TVersion>("zlibVersion")();
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(version[0], '1');
}

}  // namespace
