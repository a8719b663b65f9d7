// The device table behind both multimedia entries (private).
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/types.h"

// Carries out one command string (see mciapi.h).
uint32_t MciCommand(const std::string &command, std::string *answer, HWND callback);

// Appends one line to the sound log, when KESTRANE_SOUND_LOG is set.
void MciLog(const std::string &line);
