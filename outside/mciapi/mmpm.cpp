// "MMPM.DLL": the command-string entry.
#include <cstring>

#include "mci.h"
#include "mciapi.h"

uint32_t mciSendString(LPCSTR command, LPSTR answer, uint32_t size, HWND callback, uint32_t) {
    if (!command)
        return MCIERR_MISSING_COMMAND_STRING;
    std::string text;
    uint32_t result = MciCommand(command, &text, callback);
    if (answer && size) {
        // An answer too long for the caller's buffer is cut, never overrun.
        size_t n = text.size() < size - 1 ? text.size() : size - 1;
        std::memcpy(answer, text.data(), n);
        answer[n] = '\0';
    }
    return result;
}
