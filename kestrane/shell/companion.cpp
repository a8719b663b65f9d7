#include "kestrane/shell/companion.h"

#include <string>

#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "kestrane/shell/textutil.h"
#include "platform/kernel/kobject.h"
#include "platform/kernel/process_start.h"

int StartCompanionProgram() {
    char name[261];
    if (LoadResString(IDS_COMPANION_PROGRAM, name, sizeof name) == 0)
        return 0;
    char folder[261];
    if (ReadIniString(IDK_COMPANION_DIRECTORY, "", folder, sizeof folder) == 0)
        GetProgramDirectory(folder, sizeof folder);
    std::string path = folder;
    if (!path.empty() && path.back() != '\\' && path.back() != '/')
        path += '\\';
    path += name;

    // The program is named on its own; the command line only carries its
    // arguments, so nothing in the folder or the code can change what runs.
    // A quote cannot be part of a file name, so a path with one is missing.
    DWORD error = ERROR_FILE_NOT_FOUND;
    if (path.find('"') == std::string::npos) {
        std::string line = "\"" + path + "\" /l" + LanguageCodeText();
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi = {};
        if (CreateProcessA(path.c_str(), line.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr, nullptr,
                           &si, &pi)) {
            CloseHandle(pi.hThread);
            CloseHandle(pi.hProcess);
            return 1;
        }
        error = GetLastError();
    }
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        ShowMessageById(IDS_COMPANION_MISSING, MB_OK | MB_ICONEXCLAMATION, path.c_str());
    else
        ShowMessageById(IDS_SYSTEM_ERROR, MB_OK | MB_ICONEXCLAMATION, static_cast<int32_t>(error));
    return 0;
}
