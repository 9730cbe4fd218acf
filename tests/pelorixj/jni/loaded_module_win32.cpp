/*
 * Loads, unloads and probes libraries through the Windows loader, with slashes turned into
 * backslashes first.
 */
#include <windows.h>

#include <algorithm>

#include "loaded_module.h"

namespace pelorixj_test {
namespace {

std::string WindowsPath(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

}  // namespace

void* LoadModule(const std::string& path) { return LoadLibraryA(WindowsPath(path).c_str()); }

void UnloadModule(void* module) { FreeLibrary(static_cast<HMODULE>(module)); }

// GetModuleHandleA adds no reference, so probing keeps nothing loaded.
bool IsModuleLoaded(const std::string& path) { return GetModuleHandleA(WindowsPath(path).c_str()) != nullptr; }

}  // namespace pelorixj_test
