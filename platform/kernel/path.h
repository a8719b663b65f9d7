// Path mapping: from the paths the system writes to the Linux paths that
// name its files.
//
// The system's paths use "\" or "/" as separators, may start with a drive
// letter ("C:\DATA\X.DBF"), are relative to the current directory when they
// do not start with a separator, and are code-page-1252 text. Mapping:
//
//   - both separators become "/"; runs of separators count as one;
//   - a drive-letter prefix ("C:", any letter) stands for the drive root:
//     the directory named by KESTRANE_DRIVE_ROOT, "/" when unset (read at
//     every call); "C:X" and "C:\X" both name <root>/X;
//   - a relative path is taken from the current directory, which is a value
//     of this layer (SetCurrentDirectoryA), never the process's own;
//   - "." and ".." are resolved by name;
//   - the text is converted from code page 1252 to UTF-8;
//   - when the resulting path does not exist, each component that is missing
//     under its exact name is looked up in its directory without regard to
//     case (code-page-1252 case folding); the first component found under
//     neither spelling ends the lookup and it and the rest stay as given, so
//     that a new file is created under the name the caller wrote.
//
// The calls of the Win32 API that work on paths (file.h, profile.h) use these;
// other platform libraries may too.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/types.h"

// The Linux path (UTF-8) that a system path names, with the case-insensitive
// lookup described above. An empty input gives the current directory.
KST_EXPORT std::string KstMapPath(const char *path);

// As KstMapPath, with a relative path taken from linux_base (a UTF-8
// absolute directory) instead of the current directory.
KST_EXPORT std::string KstMapPathFrom(const std::string &linux_base, const char *path);

// The absolute path (UTF-8, "/" separators, "." and ".." resolved) that a
// system path names, without looking at the file system.
KST_EXPORT std::string KstAbsolutePath(const char *path);

// The file or directory a system path names with every symbolic link and
// "." and ".." resolved (UTF-8, absolute), as the file system has it now;
// "" when it does not exist.
KST_EXPORT std::string KstCanonicalPath(const char *path);

// The current directory of this layer (UTF-8, absolute). It starts as the
// process's working directory and changes only through
// KstSetCurrentDirectory / SetCurrentDirectoryA.
KST_EXPORT std::string KstCurrentDirectory();
KST_EXPORT void KstSetCurrentDirectory(const std::string &linux_dir);

// Conversions between code page 1252 (the system's text) and UTF-8 (Linux
// file names). KstUtf8ToAnsi fails (false) when the text is not valid UTF-8
// or holds a character that code page 1252 lacks.
KST_EXPORT std::string KstAnsiToUtf8(std::string_view ansi);
KST_EXPORT bool KstUtf8ToAnsi(std::string_view utf8, std::string *ansi);

// Case-insensitive equality of two code-page-1252 names (letters of the
// Latin-1 range fold with their capitals).
KST_EXPORT bool KstAnsiEqualNoCase(std::string_view a, std::string_view b);
KST_EXPORT unsigned char KstAnsiFoldCase(unsigned char c);

// Windows error number for an errno value of a call on path (2 or 3 for a
// missing file, by whether its directory exists).
KST_EXPORT DWORD KstErrnoToError(int err, const std::string &linux_path = std::string());
