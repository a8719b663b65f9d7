// Import and export specifications: what a stored import or export (a macro
// step, the last export of a document) needs to run again without its
// dialogs: the file and its driver, the text layout, and the rows mapping
// source fields to target fields.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "zvsqry01/join.h"

// One field of a fixed-length text layout.
struct FixedFieldLayout {
    char name[33];
    uint32_t type;  // field type code
    uint32_t start; // start column, from 1
    uint32_t width; // characters
};
struct FixedTextLayout {
    std::vector<FixedFieldLayout> fields;
    uint32_t firstChoice = 0;
    uint32_t option = 0;
};
struct DelimitedTextSettings {
    uint8_t separator = ',';
    uint32_t firstChoice = 0;
    uint32_t option = 0;
};
// One row of a field map: source field to target field (kFieldNone: none);
// flags: kFieldMapKey (join_changes.h) when the
// target's records are matched on the pair.
struct FieldMapRow {
    FieldID source;
    FieldID target;
    uint32_t flags = 0;
};

struct AExportSpec {
    int32_t targetDriver = -1; // driver index, -1 none
    std::string targetName;    // the target table or file (at most 260 characters)
    DelimitedTextSettings delimited;
    FixedTextLayout fixed;
    uint8_t textOptionByte = 0;
    TableID currentTable = 0;
    uint32_t recordChoice = 0; // 1 the found set, 0 all records
    std::vector<FieldMapRow> rows;
};

struct AImportSpec {
    int32_t sourceDriver = -1;
    std::string sourceName; // the source file (at most 260 characters)
    TableID targetTable = 0;
    uint32_t mode = 0; // ImportRecords' modes (structure.h)
    DelimitedTextSettings delimited;
    FixedTextLayout fixed;
    uint8_t textOptionByte = 0;
    std::vector<FieldMapRow> rows;
};

AExportSpec *NewExportSpec();
void CopyExportSpec(AExportSpec *dst, const AExportSpec &src);
void FreeExportSpec(AExportSpec *spec);
AImportSpec *NewImportSpec();
void CopyImportSpec(AImportSpec *dst, const AImportSpec &src);
void FreeImportSpec(AImportSpec *spec);
void FreeFixedLayout(FixedTextLayout *layout);
// A layout as the data-access library's entry array (freed with
// FreeFixedLengthFieldInfo); null for an empty layout or short memory.
uint8_t *FixedLayoutEntries(const FixedTextLayout &layout);
// The fields of count entries (the choices stay as they are).
void FixedLayoutFromEntries(const uint8_t *entries, uint32_t count, FixedTextLayout *layout);

// After a change of the join: every field of the rows mapped (the join's
// side: the export's sources, the import's targets). 1 valid; 0 when a field
// cannot be mapped or the join no longer holds it (the export or import setting is then left as
// it was).
using SpecFieldMapper = FieldID (*)(FieldID old, void *context);
int32_t RemapExportSpec(AExportSpec *spec, AJoin *join, SpecFieldMapper map, void *context);
int32_t RemapImportSpec(AImportSpec *spec, AJoin *join, SpecFieldMapper map, void *context);

// The specifications held by a document's macro steps: the macro module
// installs the walker; the document load and save visit them through it.
struct ImportExportVisitor {
    void (*exportSpec)(AExportSpec *spec, void *context);
    void (*importSpec)(AImportSpec *spec, void *context);
    void *context;
};
using ImportExportWalker = void (*)(AJoin *join, const ImportExportVisitor &visitor);
void SetImportExportWalker(ImportExportWalker walker);
void VisitImportExportSteps(AJoin *join, const ImportExportVisitor &visitor);
