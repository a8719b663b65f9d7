// What a view copied from another document refers to, renumbered for the
// document it now belongs to: the fields its objects show, the tables of
// its containers, the named styles of its objects, containers and panels,
// and the display formats of its objects. A copied view must never name a
// number its new document lacks.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/kernel/memory.h"
#include "zvsqry01/join.h"

struct AFieldMapEntry;

// Renumbers the views (copies now in target, still holding source's
// numbers): each field through the rows (a field no row transfers becomes
// no field), each container's table through the tables the rows pair (an
// unpaired one becomes 0, the main table), each named style through a style import from source, and
// the display formats through the renumberImportedFormats hook (without
// it every format becomes the type's default).
void RenumberImportedViews(const std::vector<HGLOBAL> &views, AJoin *target, AJoin *source, const AFieldMapEntry *rows,
                           uint16_t count);
