// The collector of a view page's text items and its plain-text page.
#include "kestrane/formview/view_text_items.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/fieldboxedit.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/rtf_writer.h"
#include "kestrane/objects/hooks.h"
#include "kestrane/viewsvc/docdata.h"
#include "outside/tx_rtf/txnative.h"
#include "platform/kernel/memory.h"

namespace {

// Rectangle variants of message 5: the value area, the label, in device
// units.
constexpr uint32_t kItemBoundsValue = 2, kItemBoundsLabel = 4, kItemBoundsDevice = 0x40;

struct Collector {
    int32_t tolerance = kDefaultItemTolerance;
    std::vector<TextItem> items;
    std::vector<int32_t> columns, rows;
};

Collector &State() {
    static Collector c;
    return c;
}

// Whether a (already in the list) is written before b.
bool WrittenBefore(const TextItem &a, const TextItem &b, int32_t tolerance) {
    const int32_t dy = a.rect.top - b.rect.top;
    if (dy >= -tolerance && dy <= tolerance)
        return a.rect.left < b.rect.left;
    return a.rect.top < b.rect.top;
}

void AddEdge(std::vector<int32_t> *edges, int32_t value, int32_t tolerance) {
    auto at = edges->begin();
    for (; at != edges->end(); ++at) {
        if (*at >= value - tolerance && *at <= value + tolerance)
            return;
        if (*at > value)
            break;
    }
    edges->insert(at, value);
}

RECT DeviceBounds(DesignObject *o, uint32_t variant) {
    RECT r{};
    SendObjectMessage(o, ObjMsgGetBounds, variant | kItemBoundsDevice, reinterpret_cast<uintptr_t>(&r));
    return r;
}

// An item of an object's font and draw style (the font part left out of
// the copy) for text.
TextItem ItemFor(const ObjectDrawStyle &style, const RECT &rect, std::string text) {
    TextItem item;
    item.rect = rect;
    item.text = std::move(text);
    item.fontHeight = style.font.height;
    item.fontNumber = style.font.typeface;
    item.textStyle = style.font.fontFlags;
    item.drawStyle = style;
    item.drawStyle.font = FontSpec{};
    return item;
}

} // namespace

int32_t TextItemTolerance() { return State().tolerance; }

void SetTextItemTolerance(int32_t tolerance) { State().tolerance = tolerance < 0 ? 0 : tolerance; }

void CollectTextItem(TextItem item, int withEdges) {
    Collector &c = State();
    if (withEdges) {
        AddEdge(&c.columns, item.rect.left, c.tolerance);
        AddEdge(&c.columns, item.rect.right, c.tolerance);
        AddEdge(&c.rows, item.rect.top, c.tolerance);
        AddEdge(&c.rows, item.rect.bottom, c.tolerance);
    }
    // Before the first item it does not follow: among equal keys the later
    // one comes first.
    auto at = c.items.begin();
    while (at != c.items.end() && WrittenBefore(*at, item, c.tolerance))
        ++at;
    c.items.insert(at, std::move(item));
}

void ClearCollectedItems(int withEdges) {
    Collector &c = State();
    c.items.clear();
    if (withEdges) {
        c.columns.clear();
        c.rows.clear();
    }
}

const std::vector<TextItem> &CollectedItems() { return State().items; }
std::vector<TextItem> &CollectedItemsForWriting() { return State().items; }
const std::vector<int32_t> &ColumnEdges() { return State().columns; }
const std::vector<int32_t> &RowEdges() { return State().rows; }

void AddTextItem(DesignObject *o, const char *text, int html) {
    if (!o)
        return;
    CollectTextItem(ItemFor(o->style, DeviceBounds(o, 0), text ? text : ""), html);
}

void AddTextObjectItem(DesignObject *o, const uint8_t *content, uint32_t size, int html) {
    if (!o || !content)
        return;
    if (html) {
        txnative::Stream stream;
        if (txnative::DecodeStream(content, size, &stream) == 0)
            AddTextItem(o, stream.text.c_str(), html);
        return;
    }
    TextItem item = ItemFor(o->style, DeviceBounds(o, 0), std::string());
    if (!RtfFromFormattedText(content, size, item.rect, &item.rtf))
        return;
    CollectTextItem(std::move(item), 0);
}

ObjectResult AddFieldBoxItem(DesignObject *o, uint32_t flags, void *visit) {
    const DocumentData *d = Doc();
    if (!o || !d)
        return 0;
    if (!(d->modeWord & kModeDesign) && (o->flags2 & kObj2BrowseHidden))
        return 0;
    const int edges = (flags & kCollectWithEdges) ? 1 : 0;
    if (flags & kCollectLabel) {
        const char *label = FieldBoxLabel(o);
        CollectTextItem(ItemFor(FieldLabelStyle(o), DeviceBounds(o, kItemBoundsLabel), label ? label : ""), edges);
        return 0;
    }
    auto *record = visit ? *static_cast<AJoinRecord *const *>(visit) : nullptr;
    std::string value = FieldValueText(o, record, 1);
    CollectTextItem(ItemFor(o->style, DeviceBounds(o, kItemBoundsValue), std::move(value)), edges);
    return 0;
}

HGLOBAL TextToMovableBlock(const std::string &text, size_t extra) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, text.size() + std::max<size_t>(extra, 1));
    if (!block)
        return HGLOBAL();
    auto *p = static_cast<char *>(GlobalLock(block));
    if (!p) {
        GlobalFree(block);
        return HGLOBAL();
    }
    std::memcpy(p, text.data(), text.size());
    p[text.size()] = 0;
    GlobalUnlock(block);
    return block;
}

int32_t BuildPlainTextPage(HGLOBAL *out) {
    if (!out)
        return 0;
    *out = HGLOBAL();
    std::string text;
    const std::vector<TextItem> &items = CollectedItems();
    const int32_t tolerance = TextItemTolerance();
    for (size_t i = 0; i < items.size(); i++) {
        // A new line where the next row begins: tops within the tolerance
        // share a row, as in the list's order.
        const int32_t dy = i ? items[i].rect.top - items[i - 1].rect.top : 0;
        if (dy > tolerance || dy < -tolerance)
            text += "\r\n";
        text += items[i].text;
        text += '\t';
    }
    text += "\r\n";
    *out = TextToMovableBlock(text, 4);
    return *out ? int32_t(text.size() + 4) : 0;
}

void InstallTextCollector() {
    ObjectServices().collectTextItem = AddTextItem;
    ObjectServices().collectTextObjectItem = AddTextObjectItem;
    FormViewServices().exportObject = AddFieldBoxItem;
}
