// Network file open and save through the network-file library ZVNETO01
// (optional module 22, bound by the names of its eleven entries): File >
// Network > Open (1062), Save (1063) and Options (1064). The save of a view
// as HTML to the network (1061) is not here yet: it needs the program's HTML
// save of views to write where it is told (command 1037).
//
// The library gets local files in a working directory: a document opened
// from the network is moved into the program's working directory (under an
// "INT" name of its own when the name is taken), a document saved to the
// network is first written into a private temporary directory, which is
// removed with everything in it afterwards. A remote name is reduced to its
// last component across "/" and "\"; an empty one, "." and ".." are
// refused, so that nothing is written outside the working directory.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/types.h"

constexpr uint16_t kNetSaveOptionsTemplate = 32458;
// Controls of template 32458.
enum : int {
    kNetSaveKinds = 400,
    kNetSaveKindBox = 420,
    kNetSaveFirstChoice = 460,
    kNetSaveSecondChoice = 470,
};
// Strings: the save kinds (item data; kind = 714 - id), a missing entry of
// the library, a retrieved file kept under another name.
enum : int32_t {
    kNetKindFirstString = 709,
    kNetKindLastString = 713,
    kNetKindBase = 714,
    kMsgNetEntryMissing = 55710,
    kMsgNetFileRenamed = 55711,
    // The name and extension of an untitled document's copy.
    kTextUntitledName = 8472,
    kTextDocumentExtension = 512,
};
// The commands' answer when the library is missing or unusable or the user
// cancelled.
constexpr int32_t kNetUnavailable = 31;
constexpr int kNetModuleIndex = 22;

// 1 when the library is bound (binding it on first use), else 0.
int32_t LoadNetLibrary();
void UnloadNetLibrary();
int32_t OpenNetworkFile();
int32_t SaveDocumentToNetwork();
int32_t ShowNetOptions();
// The options dialog before a save (template 32458): flags in, flags out
// (bit 2 set only by OK).
uint32_t RunNetSaveOptionsDialog(uint32_t flags);

// The library's callbacks (16-bit answers).
uint16_t NetTypeListCallBack(void *unused, char *buffer, void *unused2, uint16_t *index);
uint16_t NetSaveCallBack(char *localPath, void *, void *, void *, char **list, const char *remote);
uint16_t NetHelpCallBack(uint16_t topic);

// The last component of a remote name across both separators; empty when
// it is empty, "." or "..".
std::string NetFileName(const std::string &remote);

// Registers commands 1062-1064 and the file dialogs' network buttons.
void RegisterNetCommands();
