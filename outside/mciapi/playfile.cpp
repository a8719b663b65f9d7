// "MCIAPI.DLL": play a file at once, on a device alias of its own.
#include <string>

#include "mci.h"
#include "mciapi.h"

namespace {

constexpr char kAlias[] = "playfile";

} // namespace

uint32_t mciPlayFile(HWND owner, LPCSTR file, uint32_t flags) {
    MciLog(std::string("mciPlayFile ") + (file ? file : "") + " " + std::to_string(flags));
    std::string answer;
    // One file plays at a time: a new one ends the one before.
    MciCommand(std::string("close ") + kAlias, &answer, HWND());
    if (!file || !*file)
        return (flags & MCI_STOPACTIVE) ? 0 : MCIERR_MISSING_DEVICE_NAME;
    const std::string path = file;
    // The path is one quoted word of the command: a quote inside it could
    // only end that word early.
    if (path.find('"') != std::string::npos)
        return MCIERR_INVALID_FILE;
    uint32_t error = MciCommand("open \"" + path + "\" type waveaudio alias " + kAlias, &answer, owner);
    if (error)
        return error;
    return MciCommand(std::string("play ") + kAlias, &answer, owner);
}
