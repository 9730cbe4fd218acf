/*
 * Loads, looks up, unloads and probes libraries with dlopen, resolving every symbol at load and
 * keeping them out of the global namespace.
 */
#include <dlfcn.h>

#include "loaded_module.h"

namespace pelorix_test {

void* LoadModule(const std::string& path) { return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }

void* FindInModule(void* module, const char* name) { return module ? dlsym(module, name) : nullptr; }

void UnloadModule(void* module) { dlclose(module); }

bool IsModuleLoaded(const std::string& path) {
  // RTLD_NOLOAD only finds a library already present, but still takes a reference that dlclose
  // returns.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (module == nullptr) return false;
  dlclose(module);
  return true;
}

}  // namespace pelorix_test
