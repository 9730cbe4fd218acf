// libPelorixj.so stays in the process once loaded, however often it is
// unloaded, so that no thread of its own ever runs in unmapped code.
// Quorlan, which starts no such thread, shows that unloading unmaps a
// library that does not stay.
#include <gtest/gtest.h>

#include "loaded_module.h"

namespace pelorixj_test {
namespace {

TEST(LibraryLifetime, PelorixjStaysLoadedAfterItsLastUnload) {
  const struct {
    const char* path;
    bool staysLoaded;
  } cases[] = {
      {QUORLAN_LIBRARY, false},
      {PELORIXJ_LIBRARY, true},
  };
  for (const auto& c : cases) {
    void* module = LoadModule(c.path);
    ASSERT_NE(module, nullptr) << c.path;
    UnloadModule(module);
    EXPECT_EQ(IsModuleLoaded(c.path), c.staysLoaded) << c.path;
  }
}

}  // namespace
}  // namespace pelorixj_test
