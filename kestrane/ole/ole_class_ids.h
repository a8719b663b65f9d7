// The class identifiers this program's OLE side knows by value: the nine
// under which its own server registers documents and views (one series,
// consecutive in their first word), and the sample object's (defined with
// the sample module, outside/olesample/olesmpl.h).
#pragma once

#include "outside/olesample/olesmpl.h"
#include "platform/ole/com.h"

inline constexpr int kOwnServerClassCount = 9;

// {4B535200-7A61-4E0B-9C3D-4B5354524E45} to {4B535208-...}.
inline constexpr CLSID OwnServerClass(int n) {
    return CLSID{0x4B535200u + static_cast<DWORD>(n), 0x7A61, 0x4E0B, {0x9C, 0x3D, 0x4B, 0x53, 0x54, 0x52, 0x4E, 0x45}};
}
