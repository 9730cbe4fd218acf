/*
 * Pins the module holding this function, found by its address, through GetModuleHandleExW; its
 * result goes unchecked.
 */
#include <windows.h>

#include "pelorixj/platform/stay_loaded.h"

namespace pelorixj {

void StayLoadedUntilProcessEnds() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                     reinterpret_cast<LPCWSTR>(&StayLoadedUntilProcessEnds), &module);
}

}  // namespace pelorixj
