// Copying design objects out in their transfer format (to the clipboard or
// into a block the caller keeps) and reading that format back into the
// current page: as new objects at the paste point, or into the very slots
// they came from (undo).
#pragma once

#include <cstdint>

#include "kestrane/formview/design_clipformat.h"
#include "platform/base/types.h"

// Reader modes.
enum : int { kPasteAsNew = 1, kPasteRestore = 2 };

// The clipboard format numbers of the transfer format and of a chart's own
// data, registered on first use.
UINT ObjectClipboardFormat();
UINT ChartClipboardFormat();
// The format of the copied objects' scripts ("FS.4.0.Script"), registered
// when first used; ScriptClipboardFormatIfRegistered answers 0 before.
UINT ScriptClipboardFormat();
UINT ScriptClipboardFormatIfRegistered();
void RegisterObjectClipboardFormats();

// What the header records about where a copy came from: this process's
// number and the current document's token (only ever compared).
uint32_t ObjectClipProcess();
uint32_t ObjectClipDocument();

// Writes the objects the selector chooses (see ObjectChosenForCopy) into a
// new block. Without toClipboard the caller owns the block; with it the
// block, with a picture of the objects, goes on the clipboard (which owns
// it from then on). Null when no object was chosen.
HGLOBAL CopyObjectsToClipboard(uint32_t selector, bool toClipboard);
// The scripts of the objects the selector chooses, as a compound file in a
// new block (the script companion). Null when the document keeps no
// scripts, when the selector is kCopySelection and nothing is selected, or
// when the file cannot be built. With toClipboard the block goes on the
// clipboard beside the objects (which owns it from then on).
HGLOBAL CopyObjectScripts(uint32_t selector, bool toClipboard);

// Reads the block into the current page; each object read gets selected =
// selectValue. Mode kPasteAsNew adds new objects (moved so that their
// top-left corner lands on pastePoint when given, placed in area when
// given); kPasteRestore puts them back into their source slots and links.
// A read that fails ends the paste with the objects read so far. Objects
// from another document or process lose their field bindings, attached
// macros and display formats. 0 without a block, else 1. With a script
// block (a companion from CopyObjectScripts) each object placed takes the
// scripts kept under the name it was copied with; a block that is no
// compound file is ignored. The script block stays the caller's.
int PasteObjects(HGLOBAL block, int32_t selectValue, int mode, const POINT *pastePoint, const AreaRef *area,
                 HGLOBAL scriptBlock);
int PasteObjectsNoScript(HGLOBAL block, int32_t selectValue, int mode, const POINT *pastePoint, const AreaRef *area);

// The clipboard format's use in a view: 1 when it can be pasted there (the
// name, up to 80 characters, in name when given).
int DescribeClipboardFormat(UINT format, char *name, bool withOle);
// Whether the paste-special choice has more than one format to offer.
bool CanPasteSpecial(bool withOle);

// The Paste command of a design view (format 0: the best the clipboard
// offers): the transfer format, or a picture object of a metafile picture
// or bitmap at the paste point.
void PasteCommand(UINT format, int oleMode);
// A made object (its kind data the template's) added to area, entering the
// tab order as the object asks; its index, or 0 with the template's data
// freed when the page is full.
uint16_t AddMadeObject(DesignObject &templ, const AreaRef &area);
// Lets new picture objects find the paste point and the body's size.
void InstallDesignPasteServices();

// A page's objects for the duplicate of a view: those the selector chooses
// with the selection left out (the source's selection stays), and pasted
// unselected into the current page, each into the area it came from.
HGLOBAL CopyPageObjects(uint32_t selector);
void PastePageObjects(HGLOBAL block);
