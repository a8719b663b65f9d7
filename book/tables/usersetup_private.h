// What the user set-up's sources share.
#pragma once

#include <cstdint>

#include "alm32b/tables.h"

constexpr int32_t kDefaultSaveMinutes = 15;
// Save modes ("SaveRadioButtons").
constexpr int32_t kSaveAtOnce = 0, kSaveEveryMinutes = 1, kSaveOnRequest = 2;
// The store's capability that makes saving on request the default.
constexpr uint32_t kCapabilitySaveOnRequest = 6;
// Start-page choices.
constexpr uint8_t kOpenToToday = 0, kOpenToLastPage = 1, kOpenToSection = 2;
constexpr uint32_t kFolderBackups = 4;
constexpr int kBackupFolderEdit = 1023; // the user set-up dialog's backup-folder edit
constexpr UINT kConfirmSaveMessage = 27150;

// The profile keys of the user's settings and of the folders.
LPCSTR UserSetupKey();
LPCSTR UserSetupPathsKey();

// Folder i (0 to 5) from the profile into a 260-byte buffer; its default is
// the user's data directory with the folder's name (string 27100 + i).
bool UserSetup_ReadPathSetting(uint32_t folder, LPSTR buffer);
void UserSetup_ReadProfileSettings(HWND window);
// The record's settings into the book instance. With keep null the record
// is let go; otherwise it stays locked and goes to *keep, for the customize
// dialog to write back.
int32_t Customize_UserSetup_GetSettingsIntoStructure(HWND window, MEMREC **keep);
int32_t UserSetup_ApplyEnvironment(HWND window);
int32_t Customize_UserSetup_ApplySettings(HWND window);
int32_t UserSetup_OpenToStartPage(HWND window);
int32_t UserSetup_SaveLastOpenedAt(HWND window, MEMFILE *file);
int32_t CALLBACK UserSetupOnTimer(PEVENTPARMBLOCK block, PSTATICEVENTDATA data);
