#include "marker.h"

#include <cstring>
#include <string>

#include "platform/kernel/dirs.h"
#include "platform/kernel/file.h"
#include "platform/kernel/kobject.h"

void LeaveLoadMarker(const char *moduleName) {
    std::string path = KstProgramDir() + "/loads.log";
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return;
    SetFilePointer(h, 0, nullptr, FILE_END);
    std::string line = std::string(moduleName) + "\n";
    DWORD written = 0;
    WriteFile(h, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(h);
}
