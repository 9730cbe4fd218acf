// A library loaded by path and unloaded again, as a Java VM unloads the
// native libraries of a class loader that it collects.
#pragma once

#include <string>

namespace pelorixj_test {

// Null when it does not load.
void* LoadModule(const std::string& path);
void UnloadModule(void* module);
// Whether the library is still in the process, without loading it.
bool IsModuleLoaded(const std::string& path);

}  // namespace pelorixj_test
