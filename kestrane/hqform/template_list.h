// The template list: the ready-made field lists a new database may start
// from, read from the text file "KSTMPL<language code>.DAT" in the program
// folder.
//
// The file is read whole into one block whose line feeds become NULs (and
// carriage returns blanks); the ATemplateEntry chain points into that text,
// so the block and the chain are kept and freed together. A template's field
// lines are read again from the text each time the template is used.
//
// The format's limits are firm: a line of more than 255 characters, a
// template name of more than 30, a file name of more than 259, a
// description of more than 255 or a field name of more than 31 characters
// fails the read (message 32770); nothing is cut to fit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/user/user.h"
#include "zvsqry01/join.h"

constexpr size_t kTemplateLineMax = 255;
constexpr size_t kTemplateNameMax = 30;
constexpr size_t kTemplateFileNameMax = 259;
constexpr size_t kTemplateDescriptionMax = 255;
constexpr size_t kTemplateFieldNameMax = 31;
// An absent type, length or decimal count of a field line.
constexpr uint16_t kTemplateNone = 0xFFFF;

struct ATemplateEntry {
    char name[kTemplateNameMax + 1];
    char fileName[kTemplateFileNameMax + 1];
    char description[kTemplateDescriptionMax + 1];
    const char *fieldLines; // first field line, inside the list's text
    ATemplateEntry *next;
};

// Builds the list from the program folder's template file. 1 on success
// (the list may be empty); 0 after the failure message, with *list and
// *head cleared.
int32_t ReadTemplateList(HGLOBAL *list, ATemplateEntry **head);
// The same from a named file (the program folder's one is found by
// TemplateListPath).
int32_t ReadTemplateListFile(const char *path, HGLOBAL *list, ATemplateEntry **head);
// The template file's path: program folder + "KSTMPL" + program language
// code + ".DAT".
void TemplateListPath(char *buffer, size_t size);
// Frees the chain (head nulled), then the text block (handle nulled).
void FreeTemplateList(HGLOBAL *list, ATemplateEntry **head);

// Outcome of building the chain over a prepared text.
enum : int32_t { kTemplateListOk = 1, kTemplateListDamaged = 0, kTemplateListNoMemory = -1 };
// Line feeds become NULs, carriage returns blanks.
void PrepareTemplateText(char *text, size_t size);
// Builds the chain over text (NULs for line feeds, blanks for carriage
// returns, size characters followed by at least two NULs). keyword is the
// text that marks a description line. On a failure nothing is kept.
int32_t BuildTemplateChain(const char *text, size_t size, const char *keyword, ATemplateEntry **head);

// Reads one field line: its name (empty when absent; name holds
// kTemplateFieldNameMax + 1), type-name id (144-152), length and decimals
// (kTemplateNone when absent). The start of the next line with its blanks
// skipped; on an empty or blank line the position of its end.
const char *ParseTemplateFieldLine(const char *line, char *name, uint16_t *type, uint16_t *length, uint16_t *decimals);
// Skips leading blanks; on an empty line the position of its end, else the
// start of the next line.
const char *SkipTemplateLine(const char *line);
// Skips lines up to and including the first empty one.
const char *SkipTemplateFieldBlock(const char *line);

// Reads the list and adds every template's name to combo, in file order.
// The result of ReadTemplateList; the caller frees the list.
int32_t FillTemplateCombo(HWND combo, HGLOBAL *list, ATemplateEntry **head);
// The n-th template of the chain (from 0), null past its end.
const ATemplateEntry *TemplateAt(const ATemplateEntry *head, int32_t index);
