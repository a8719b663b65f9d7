// Where the panels and the body of a container lie in design layout, and
// fitting the root container into the page when its strips or body change.
//
// A row mask holds one bit per panel of the list (bit j: panel j; panels
// from the 33rd on have none). Design callers pass kDesignRowMask; the
// renderer passes the panels whose group break falls on the current record.
// A hidden top band keeps the body's height and moves it up; a body whose
// usable width is kBodyThreshold or less does not count and collapses.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

struct PanelContainer;
struct AreaRef;

constexpr uint32_t kDesignRowMask = 255;
constexpr int32_t kBodyThreshold = 640;

// io brings the origin in its left and top and receives the rectangle.
// Codes 1-5 answer the current view's strip or body rectangle.
void GetPanelRect(const PanelContainer *container, uint16_t code, uint32_t rowMask, RECT *io);
int32_t GetContainerBodyHeight(const PanelContainer *container, uint32_t rowMask, const RECT &origin);
void GetContainerRowRect(const PanelContainer *container, uint32_t rowMask, RECT *io);
// The height of one row (a stored row count of 0 reads as 1).
int32_t ContainerRowHeight(const PanelContainer *container);

// Moves and clips the children of a container whose rectangle was oldRect.
void MoveChildContainers(PanelContainer *container, const RECT &oldRect);
// Fits the current view's root container to its content span; bands that
// no longer fit, or filled the old container, are scaled to the new height.
void ScalePanelsToFit(const RECT &previousSpan);
// The same for a given root and span (what ScalePanelsToFit does once it
// has them).
void FitRootContainer(PanelContainer *root, const RECT &span, const RECT &previousSpan);

// Rendered layout: the same with the content of the record being laid out
// (the document's objectOrder as the record pages left it). Without an
// order (and outside find mode) the row is the design row.
void GetRenderedRowRect(PanelContainer *container, uint32_t rowMask, RECT *io, void *record);
void GetRenderedPanelRect(PanelContainer *container, uint16_t code, uint32_t rowMask, RECT *io);
// The content extent of an area (document units): 0 when it neither grows
// nor shrinks, in views without growth, or without an order.
int32_t GetAreaContentExtent(const AreaRef &ref, int designFlag);
