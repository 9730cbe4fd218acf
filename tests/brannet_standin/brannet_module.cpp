/*
 * Loads the library named by kBrannetLibraryFile from a given folder, then finds symbols in it by
 * name.
 */
#include "brannet_module.h"

#include "loaded_module.h"
#include "pelorixj/platform/dynamic_library.h"

namespace brannet_standin_test {

BrannetModule::BrannetModule(const std::string& folder)
    : module_(pelorix_test::LoadModule(folder + "/" + pelorixj::kBrannetLibraryFile)) {}

void* BrannetModule::Find(const char* name) const { return pelorix_test::FindInModule(module_, name); }

}  // namespace brannet_standin_test
