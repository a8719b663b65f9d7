// OLE links as far as this platform carries them: its OLE layer has no
// monikers, running-object table or link creation, so no OLE link item can
// be made. Creating one fails cleanly and the link manager reports 1113;
// a block of text is still delivered to a link's callback as a link would
// deliver it.
#pragma once

#include <cstdint>

#include "chart/data/link_manager.h"
#include "platform/base/types.h"

constexpr uint16_t CHT_ERR_OLE_LINK = CHT_ERR_OLE_UNAVAILABLE;

// Delivery kinds of a block: the text as it is, or a table of
// tab-separated text.
constexpr int32_t CHT_OLE_DELIVER_TEXT = 1;
constexpr int32_t CHT_OLE_DELIVER_TABLE = 2;
constexpr uint32_t CHT_OLE_TEXT_FORMAT = 1;

struct ChtOleLinkItem;

// An item linked to a file (and item) or to the source a data object
// describes; none here.
ChtOleLinkItem *chOleLinkCreate(uint32_t owner, const char *file_name, const char *item_name, int32_t kind,
                                int32_t automatic, ChtRequestFn callback, void *user, uint32_t number);
ChtOleLinkItem *chOleLinkCreateFromData(uint32_t owner, int32_t kind, void *data_object, ChtRequestFn callback,
                                        void *user, uint32_t number);
// A block of text (global memory) handed to callback: kind 1 the text
// itself (code 1, its pointer in place of a cell), kind 2 as cells. 1, or
// 0 when the block cannot be read; other kinds and formats deliver nothing.
int32_t chOleLinkDeliverBlock(HGLOBAL block, int32_t kind, uint32_t format, ChtRequestFn callback, void *user,
                              uint32_t number);

// A link of the list from an OLE object the client site offers: the item
// cannot be made, 1113 is queued and none returned (the list as it was).
ChtLink *chLinkAddOle(ChtLinkList *list, uint32_t id, void *client_site, uint16_t format, ChtRequestFn callback);
