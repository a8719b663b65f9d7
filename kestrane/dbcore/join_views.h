// The views of a document's join: view-data handles in display order, kept
// in the join's document part. The views themselves (their records, pages
// and windows) belong to later subsystems; the join only keeps the list and
// tells the script model when a view joins or leaves it.
#pragma once

#include <cstdint>

#include "zvsqry01/join.h"

using JoinViewHandle = uintptr_t;

// The nth view (1-based); 0 beyond the list.
JoinViewHandle JoinGetView(AJoin *join, int32_t n);
// The view's position (1-based), or 0 when the join does not hold it.
int32_t JoinGetViewIndex(AJoin *join, JoinViewHandle view);
// Appends the view (attached to the script model first): the number of
// views, or 0 when the view is null or already held.
int32_t JoinAddView(AJoin *join, JoinViewHandle view);
// Removes the view (detached from the script model) and answers the view
// to show next (the one after it, else the one before); 0 and nothing
// removed when the join has fewer than two views or does not hold it.
JoinViewHandle JoinRemoveView(AJoin *join, JoinViewHandle view);
int32_t JoinGetViewCount(AJoin *join);

// Makes every view of the join current in turn (through the hooks below),
// calls visit and makes the view that was current before current again.
// visit answers false to stop. The number of views visited.
using JoinViewVisitor = bool (*)(AJoin *join, JoinViewHandle view, void *context);
int32_t ForEachViewOfJoin(AJoin *join, JoinViewVisitor visit, void *context);
// The window layer's current view (empty hooks: views are visited without
// being made current).
struct JoinViewHooks {
    JoinViewHandle (*currentView)(AJoin *join);            // filled by nobody yet
    void (*makeCurrent)(AJoin *join, JoinViewHandle view); // filled by nobody yet
};
JoinViewHooks &ViewHooks();
