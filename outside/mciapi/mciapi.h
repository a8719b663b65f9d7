// The multimedia stand-in's interface: "MMPM.DLL" answers command strings
// (mciSendString), "MCIAPI.DLL" plays a file at once (mciPlayFile). There is
// no audio device: a wave file is checked and "plays" for its duration on
// the kernel clock, after which a requested completion notice is posted.
// When KESTRANE_SOUND_LOG names a file, every command and notice is
// appended to it as one line, "<command>\t<answer>" or "notify <alias>
// <code>", so that a run can show what sounded.
#pragma once

#include <cstdint>

#include "platform/base/api.h"
#include "platform/base/types.h"

// The completion notice posted to a command's callback window: wParam one
// of MCI_NOTIFY_*, lParam the device id.
#define MM_MCINOTIFY 0xA500u
#define MCI_NOTIFY_SUCCESSFUL 0x0001u
#define MCI_NOTIFY_SUPERSEDED 0x0002u
#define MCI_NOTIFY_ABORTED 0x0004u

// mciPlayFile flags: stop what an earlier call is playing.
#define MCI_STOPACTIVE 0x0002u

// Answers of a command; 0 is success.
#define MCIERR_BASE 256u
#define MCIERR_UNRECOGNIZED_KEYWORD (MCIERR_BASE + 3)
#define MCIERR_UNRECOGNIZED_COMMAND (MCIERR_BASE + 5)
#define MCIERR_INVALID_DEVICE_NAME (MCIERR_BASE + 7)
#define MCIERR_MISSING_COMMAND_STRING (MCIERR_BASE + 11)
#define MCIERR_PARAM_OVERFLOW (MCIERR_BASE + 12)
#define MCIERR_MISSING_STRING_ARGUMENT (MCIERR_BASE + 13)
#define MCIERR_MISSING_PARAMETER (MCIERR_BASE + 17)
#define MCIERR_FILE_NOT_FOUND (MCIERR_BASE + 19)
#define MCIERR_DUPLICATE_ALIAS (MCIERR_BASE + 33)
#define MCIERR_MISSING_DEVICE_NAME (MCIERR_BASE + 36)
#define MCIERR_NO_CLOSING_QUOTE (MCIERR_BASE + 38)
#define MCIERR_INVALID_FILE (MCIERR_BASE + 40)

extern "C" {
// Carries out one command: "open <file> [type waveaudio] [alias <name>]
// [wait] [notify]", "play <alias> [wait] [notify]", "stop <alias>",
// "close <alias>|all", "sysinfo waveaudio quantity [open] [wait]" (one
// device). A quoted word may hold spaces. The answer of open is
// the device id in text. With notify the callback window gets MM_MCINOTIFY
// when the command is done: at once for all but play, at the sound's end
// for play; a play or stop before that end tells the earlier callback
// superseded or aborted; close forgets a pending notice.
KST_API uint32_t mciSendString(LPCSTR command, LPSTR answer, uint32_t size, HWND callback, uint32_t user);

// Plays a wave file on a device of its own, ending one this call started
// before; flag MCI_STOPACTIVE with no file only stops. 0 or an MCIERR_*.
KST_API uint32_t mciPlayFile(HWND owner, LPCSTR file, uint32_t flags);
}
