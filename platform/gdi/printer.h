// Printers: DCs and information contexts for configured printers, which
// write their documents as PDF files; documents, pages, escapes, device
// capabilities and device modes.
#pragma once

#include "platform/base/api.h"
#include "platform/base/types.h"
#include "platform/gdi/gdi.h"

KST_API INT Escape(HDC hdc, INT escape, INT in_size, LPCSTR in, LPVOID out);
