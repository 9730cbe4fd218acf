/*
 * Loads, looks up, unloads and probes libraries through the Windows loader, with forward slashes
 * turned into backslashes first.
 */
#include <windows.h>

#include <algorithm>

#include "loaded_module.h"

namespace pelorix_test {
namespace {

std::string WindowsPath(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

}  // namespace

void* LoadModule(const std::string& path) { return LoadLibraryA(WindowsPath(path).c_str()); }

void* FindInModule(void* module, const char* name) {
  // GetProcAddress yields a function pointer, cast to void* to fit the shared interface.
  return module ? reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name)) : nullptr;
}

void UnloadModule(void* module) { FreeLibrary(static_cast<HMODULE>(module)); }

// GetModuleHandleA takes no reference, so unlike LoadModule nothing must be freed afterwards.
bool IsModuleLoaded(const std::string& path) { return GetModuleHandleA(WindowsPath(path).c_str()) != nullptr; }

}  // namespace pelorix_test
