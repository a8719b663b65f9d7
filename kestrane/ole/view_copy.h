// Copies of a document's current view for other programs: the transfer
// data (a data object of the data-transfer module KSTRCLP1.DLL holding
// every format rendered at once) and the copy of the view onto the
// clipboard.
#pragma once

#include <cstdint>

#include "platform/ole/ole_interfaces.h"

class AOleServerObject;
struct AJoin;

// The document's transfer data (null without the module or its entry).
// drag: for a drag (no link formats).
IDataObject *CreateDocumentTransferData(AOleServerObject *doc, int32_t drag);

// Copies the join's current view to the clipboard as an embeddable
// object. choice: the copy dialog's answer ((options << 16) | 1); 0 asks
// the user (template 32420). True when the clipboard took it. The join's
// flags, its modified byte and state byte and the view window's property
// are put back on every path.
bool RenderViewCopyForOle(AJoin *join, uint32_t choice, int32_t drag);

// Storage flags of a copy (the options word of the dialog).
inline constexpr uint16_t kCopyThroughView = 0x8000;
inline constexpr uint16_t kCopyThroughWriter = 0x4000;
