#include <dlfcn.h>

#include "pelorixj/platform/stay_loaded.h"

namespace pelorixj {

void StayLoadedUntilProcessEnds() {
  Dl_info info;
  if (dladdr(reinterpret_cast<void*>(&StayLoadedUntilProcessEnds), &info) == 0 || info.dli_fname == nullptr) return;
  // A reference never given back, to a module that no dlclose unmaps.
  dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace pelorixj
