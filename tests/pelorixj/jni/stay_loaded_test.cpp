// libPelorixj.so stays in the process once loaded, however often it is
// unloaded, so that no thread of its own ever runs in unmapped code.
#include <gtest/gtest.h>

#include "loaded_module.h"

namespace pelorix_test {
namespace {

TEST(LibraryLifetime, PelorixjStaysLoadedAfterItsLastUnload) {
  void* module = LoadModule(PELORIXJ_LIBRARY);
  ASSERT_NE(module, nullptr);
  UnloadModule(module);
  EXPECT_TRUE(IsModuleLoaded(PELORIXJ_LIBRARY));
}

}  // namespace
}  // namespace pelorix_test
