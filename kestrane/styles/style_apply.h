// Applying a style to the drawing fields of a panel entry or container: a
// member changes only when the new and the old style both define it and the
// target still shows the old style's value; a target without a style gets a
// temporary old style made from itself, so every member the new style
// defines is taken. Panels and containers copy their fields in and out.
#pragma once

#include <cstdint>
#include <string>

#include "kestrane/styles/style_sheet.h"

struct AJoin;

struct StyleDrawFields {
    uint32_t fill = 0, line = 0, shadow = 0;
    uint16_t lineWidth = kDefaultLineWidth;
    int32_t lineStyle = 0;
    uint16_t sides = 0; // bits 0-4
    int32_t styleRef = kNoStyle;
};

// The object style of the fields: fill, line, shadow, line and border sides
// defined, options mixed.
AObjectStyle ObjectStyleFromFields(const StyleDrawFields &f);
// A style made from the fields (based on their reference), its second
// object style from them.
AStyleSheet StyleFromFields(const StyleDrawFields &f);
// The second object style of next over the fields, old being what they had.
void ApplyObjectStyleToFields(const AObjectStyle &next, const AObjectStyle &old, StyleDrawFields *f);
// Applies style ref of join's arrays to the fields and sets their reference
// to ref (also when nothing is applied: a local variant or no style). A
// current reference that is a local variant (index with bit 15) takes the
// style with bit 15 cleared as the old one, else the fields themselves.
// The address of the fields' reference.
int32_t *ApplyStyleToFields(int32_t ref, StyleDrawFields *f, AJoin *join);

struct PanelEntry;
struct PanelContainer;
struct AreaRef;

// The same for a panel entry and a container (their style fields, frame
// sides and reference). The address of the record's reference.
int32_t *ApplyStyleToObject(int32_t ref, PanelEntry *entry, AJoin *join);
int32_t *ApplyStyleToContainer(int32_t ref, PanelContainer *container, AJoin *join);
// A new version of a container's or panel entry's style over the one it
// had (old; null: the fields themselves), their reference kept: next's
// ApplyToContainer and ApplyToEntry.
void ApplyStyleVersionToContainer(const AStyleSheet &next, const AStyleSheet *old, PanelContainer *container);
void ApplyStyleVersionToPanel(const AStyleSheet &next, const AStyleSheet *old, PanelEntry *entry);
// View flags with which the root container's style goes on to the strips.
constexpr uint16_t kRootStyleToAreas = 0x0110;
// The current view's strips 4 to 1 take style ref (their own containers);
// the view window is repainted.
void ApplyRootStyleToAreas(int32_t ref, AJoin *join);
// A style made from a container's drawing fields (based on its reference),
// its second object style from them.
AStyleSheet StyleFromContainer(const PanelContainer &container);
// A style made from an area's attributes, named name, added to array 1:
// 0, the message id of the name check, or -1 when the area has none.
int32_t AddStyleFromArea(AJoin *join, AreaRef *area, const std::string &name);
