// A library loaded by path, its exports looked up by name, and unloaded
// again, as a Java VM unloads the native libraries of a class loader that
// it collects.
#pragma once

#include <string>

namespace pelorix_test {

// Null when it does not load.
void* LoadModule(const std::string& path);
// Null for a null module or a missing export.
void* FindInModule(void* module, const char* name);
void UnloadModule(void* module);
// Whether the library is still in the process, without loading it.
bool IsModuleLoaded(const std::string& path);

}  // namespace pelorix_test
