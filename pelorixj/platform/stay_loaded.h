// Pelorixj runs threads of its own (closes and releases handed off by
// listeners) that may outlast any call into it, while a Java VM unloads a
// native library once the class loader that loaded it is collected. So the
// library, once loaded, stays mapped until the process ends.
#pragma once

namespace pelorixj {

// Pins the module that holds this code: unloading it, however often, then
// leaves it in the process. Nothing happens when the system refuses.
void StayLoadedUntilProcessEnds();

}  // namespace pelorixj
