// What the class registry says about OLE classes and file types, and the
// program's sound events.
//
// The class lookups read through the classes root while it is open
// (OpenClassesRoot at start, CloseClassesRoot at shut-down). A class list
// entry is a class's display name, a TAB and its class identifier in the
// registry's text form; only the part behind the first TAB is read back.
//
// The file-type filter of the OLE classes is BuildOleFileTypeFilter: the
// file dialogs have their own BuildFileTypeFilter (datadlg/filetypes.h).
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/ole/com.h"

void OpenClassesRoot();
void CloseClassesRoot();
bool ClassesRootOpen();

// The default value of a subkey of HKEY_CLASSES_ROOT into buffer; the
// length the registry reports (terminator included), 0 when missing.
uint16_t QueryClassesRootValue(const char *subkey, char *buffer, uint16_t size);
// The extension's dot of the path's last name, else the path's end; null
// for a null path. A trailing dot is no extension.
const char *ExtensionOrEnd(const char *path);
// The start of field n (1-based) of text split at separator; the text's
// end when it has fewer fields.
const char *FieldStart(const char *text, int n, char separator);
// The ProgID of the class of the list box's selected entry; 0 without a
// selection, a TAB or a known class.
int ProgIdOfSelectedClass(HWND listBox, char *out);
// The key's display name (its default value) when the root is open, else
// the key itself.
void ClassDisplayName(char *out, const char *key);
// A class list entry for a ProgID; 0, or the OLE error of a conversion.
HRESULT ClassListEntryForProgId(char *out, const char *progid);
// Fills the list box with the insertable classes (skipping
// "NotInsertable", classes without a server, the null class and the
// excluded ones), each once; the number of entries, -1 without memory.
int FillInsertableClassList(HWND listBox, int excludedCount, const CLSID *excluded);
// The OLE 1 verbs of a class one behind the other, ended by an empty
// text; their number.
uint16_t ReadClassVerbs(const char *classKey, char *buffer, uint16_t size);
// Pairs of description and pattern of the registered file types (of one
// class when given); the 1-based pair whose extension is extension, or 0.
int BuildOleFileTypeFilter(const char *className, const char *extension, char *buffer, size_t size);

// Sound events: their labels into the registry (new shell style) or, when
// missing there, into WIN.INI's [Sounds] section.
void RegisterSoundEvents(bool newShellStyle);
int PlaySoundEvent(int32_t stringId);
