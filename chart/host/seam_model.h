// What the host interface uses of the chart object model, persistence and
// the rest of the host entries owned elsewhere: property dispatch, the
// record stream, undo, menus, messages, general-purpose requests, ranges,
// dialogs. Until those parts are built each operation answers its neutral
// value (seam_model.cpp); the parts that own them replace those bodies.
#pragma once

#include <cstdint>

#include "chart/core/instance.h"
#include "chart/model/designator.h"

// Property ids the host interface names.
constexpr uint16_t CHT_PROP_DEFERRED = 48;
constexpr uint16_t CHT_PROP_SAMPLE_DATA = 51;
constexpr uint16_t CHT_PROP_CHART_KIND = 0xA00E;

// Property get and set of one record for a designator through the
// dispatchers (chart/props); each writes the record's state. undo nonzero
// asks for undo recording.
int32_t chPropertyGet(ChtInstance *chart, ChtPropertyRecord *record, uint32_t designator);
int32_t chPropertySet(ChtInstance *chart, ChtPropertyRecord *record, uint32_t designator, int32_t undo);
// The type code of a property id (low 11 bits), or -1 when no property has it.
int32_t chPropertyType(uint16_t id);
int32_t chPropertyOptions(ChtInstance *chart, void *request);
int32_t chParamProperty(ChtInstance *chart, ChtParamPropertyRecord *record);
int32_t chParamPropertySet(ChtInstance *chart, ChtParamPropertyRecord *record);

// The record stream.
int32_t chReadChart(ChtInstance *chart, ChtStream *stream);
int32_t chWriteChart(ChtInstance *chart, ChtStream *stream);

// Undo records that the engine handed out: applying and freeing one that is
// live; the set of live records is kept by the undo part (undo.h).
bool chUndoIsLive(const void *undo);
int32_t chApplyUndo(ChtInstance *chart, void *undo);
int32_t chFreeUndoRecord(ChtInstance *chart, void *undo);

// Messages, menus, palette, ranges, general-purpose requests.
int32_t chHandleMessage(ChtInstance *chart, const ChtMessageRecord *message, const ChtDeviceInfo *device,
                        const ChtGeometry *geometry);
// The in-place text edit (chart/host/text_edit.cpp): the chart's edit
// committed or thrown away; whether a text is being edited in place, and an
// edit command (cut, copy, paste, clear) handed to that edit: 1 when it took
// it.
void chCommitTextEdit(ChtInstance *chart);
bool chTextEditOpen(ChtInstance *chart);
int32_t chTextEditCommand(ChtInstance *chart, uint32_t command);
void chCancelTextEdit(ChtInstance *chart);
// The chart's palette registration ended (chart/host/palette_link.cpp):
// delayed by the close timer when delayed is nonzero; a null chart is the
// timer firing.
void chPaletteUnregister(ChtInstance *chart, int32_t delayed);
int32_t chCreateRanges(ChtInstance *chart);
int32_t chDecideRanges(ChtInstance *chart);
int32_t chDataChanged(ChtInstance *chart, const void *change, int32_t kind);
void chFreeTextPairs(ChtInstance *chart);
// The chart command hook the host installs at LibOpen (chart/host/messages.h).
intptr_t chCommandHook(uint32_t window, uint32_t tool_window, uint32_t kind, intptr_t reserved, uintptr_t instance,
                       int32_t *handled);

// What the messages and commands hand to parts not built yet: the data
// sheet's windows (true when the user changed data), the chart menu's
// commands (0 when a command was taken), the style dialogs (true when
// confirmed; the chooser writes the chosen name). chRunStyleDialog is
// built in dialog_style.cpp: the another-style dialog (4098) saves the
// chart as the chosen style; the set-default dialog (4097) is not built.
bool chRunSheetWindow(ChtInstance *chart, uint32_t window, int32_t second);
int32_t chMenuCommand(ChtInstance *chart, uint32_t command);
bool chRunStyleDialog(ChtInstance *chart, int32_t dialog);
bool chChooseStyleFile(ChtInstance *chart, const char *directory, const char *default_style, char *name, uint32_t size);
