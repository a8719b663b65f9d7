// Files dropped on a window: WM_DROPFILES and its drop handle.
//
// A window that accepts dropped files (DragAcceptFiles, WS_EX_ACCEPTFILES)
// is posted WM_DROPFILES with a drop handle in wParam. The handle is a
// global memory block in the published CF_HDROP layout: a DROPFILES record
// (offset of the names, drop point, non-client flag, wide flag; 20 bytes,
// little-endian) followed by the names, each ending with a zero, and an
// empty name at the end. The receiver reads it with DragQueryFileA and
// frees it with DragFinish.
//
// The reader checks everything against the block's size: a name that runs
// past the block, an offset outside it or a block too small for the record
// reads as no files. Names are single-byte (code page 1252); a block of wide
// names also reads as no files, as no sender here makes one.
#pragma once

#include <string>
#include <vector>

#include "platform/base/api.h"
#include "platform/base/types.h"

// Bytes of the DROPFILES record at the start of a drop block.
constexpr uint32_t kKstDropFilesRecordSize = 20;

// Lets the window take dropped files (fAccept TRUE) or stops it.
KST_API void DragAcceptFiles(HWND hWnd, BOOL fAccept);

// iFile 0xFFFFFFFF: the number of files. Otherwise the length of file
// iFile's name without its zero; with a buffer, the name is copied into it,
// cut to cch - 1 characters (the length then is the copied one). 0 for a
// handle that is no drop block, an index past the last file, or a block
// that does not read.
KST_API UINT DragQueryFileA(HDROP hDrop, UINT iFile, LPSTR lpszFile, UINT cch);

// The drop point, in the client coordinates of the window dropped on; TRUE
// when it was in the client area.
KST_API BOOL DragQueryPoint(HDROP hDrop, LPPOINT lppt);

// Frees the drop handle.
KST_API void DragFinish(HDROP hDrop);

// Makes a drop block of the names (ANSI) at the point; null when it cannot
// be made. For senders: the display backends and the test kit.
KST_EXPORT HDROP KstMakeDrop(const std::vector<std::string> &names, POINT pt, BOOL nonClient);
