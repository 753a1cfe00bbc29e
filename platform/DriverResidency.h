#pragma once
// The OpenGL driver (Mesa's DRI module) is loaded with the first context and
// unloaded with the last, but keeps some allocations for the whole process.
// Unloaded, those look to the leak checker like leaks of unknown code that no
// suppression can name; resident, they are reported under the driver's name.

namespace platform {

// Marks every loaded DRI driver module never to be unloaded. Call once a
// window or context that uses the driver exists.
void KeepDriverModulesResident();

}  // namespace platform
