// Panel containers: limits, the panel list, the stored form and its reader.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/objects/containers.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/kernel/memory.h"

namespace {

constexpr RECT kRect{100, 200, 5100, 3200};

PanelEntry Panel(uint16_t flags, int32_t size) {
    PanelEntry p{};
    p.flags = flags;
    p.size = size;
    p.styleRef = kNoStyleRef;
    return p;
}

// Writes a tree and gives the stream's bytes.
std::vector<uint8_t> Stored(const PanelContainer *c) {
    DocStream *w = DocStreamCreateWriter();
    EXPECT_EQ(SaveContainer(c, w), kDocOk);
    EXPECT_EQ(DocStreamFinish(w), kDocOk);
    size_t size = 0;
    const uint8_t *data = DocStreamData(w, &size);
    std::vector<uint8_t> bytes(data, data + size);
    DocStreamFree(w);
    return bytes;
}

PanelContainer *ReadBack(const std::vector<uint8_t> &bytes, uint32_t version, int32_t *status, uint16_t viewFlags = 0) {
    DocStream *r = DocStreamOpenMemory(bytes.data(), bytes.size());
    PanelContainer *c = ReadContainer(nullptr, r, version, kDefaultStyleRef, viewFlags, status);
    DocStreamFree(r);
    return c;
}

void Destroy(PanelContainer *c) {
    FreeContainerRowKeys(c);
    DestroyContainer(c);
}

TEST(Containers, ChildAndPanelLimits) {
    PanelContainer *root = CreateContainerObject(1, kLayoutMadeByProgram, nullptr, &kRect);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->lastPanelNumber, kPanelNumberFirst);
    EXPECT_EQ(root->style.fillColour, kNoColour);
    for (int i = 0; i < kContainerChildMax; i++)
        ASSERT_NE(CreateContainerObject(2, 0, root, &kRect), nullptr) << i;
    EXPECT_EQ(CreateContainerObject(2, 0, root, &kRect), nullptr);
    EXPECT_EQ(root->childCount, kContainerChildMax);

    AreaRef ref{kAreaContainerBody, root};
    PanelEntry side = Panel(kPanelLeft, 100);
    for (int i = 0; i < kContainerPanelMax; i++)
        ASSERT_EQ(InsertContainerPanel(&ref, &side), 1) << i;
    ref.code = kAreaContainerBody;
    EXPECT_EQ(InsertContainerPanel(&ref, &side), 0);
    EXPECT_EQ(ref.code, kAreaContainerBody); // a refusal keeps the code
    EXPECT_EQ(GetContainerFreeWidth(root), 5000 - 32 * 100);
    DestroyContainer(root);
}

TEST(Containers, PanelCodesWrapAndSkipCodesInUse) {
    PanelContainer *c = CreateContainerObject(1, 0, nullptr, &kRect);
    AreaRef keep{kAreaContainerBody, c};
    PanelEntry side = Panel(kPanelRight, 10);
    ASSERT_EQ(InsertContainerPanel(&keep, &side), 1);
    EXPECT_EQ(keep.code, 257);
    // Codes 258-511 come and go; the next round starts at 257 again, which
    // is still in use, so 258 follows.
    for (int i = 0; i < 254; i++) {
        AreaRef r{kAreaContainerBody, c};
        ASSERT_EQ(InsertContainerPanel(&r, &side), 1);
        EXPECT_EQ(r.code, 258 + i);
        RemoveContainerPanel(&r);
    }
    AreaRef next{kAreaContainerBody, c};
    ASSERT_EQ(InsertContainerPanel(&next, &side), 1);
    EXPECT_EQ(next.code, 258);
    DestroyContainer(c);
}

TEST(Containers, PanelOrderAndBandHeights) {
    struct Case {
        uint16_t flags;
        int position; // where the new bottom band lands among top, bottom, bottom, left
    } cases[] = {
        {kPanelBottom, 3}, {kPanelBottom | kPanelFixedBand, 1}, {kPanelTop, 1}, {kPanelLeft | kPanelFixedBand, 4}};
    for (const Case &k : cases) {
        RECT r{0, 0, 1000, 1000};
        PanelContainer *c = CreateContainerObject(1, 0, nullptr, &r);
        AreaRef ref{kAreaContainerBody, c};
        for (uint16_t f : {kPanelTop, kPanelBottom, kPanelLeft, kPanelBottom}) {
            PanelEntry p = Panel(f, 100);
            ASSERT_EQ(InsertContainerPanel(&ref, &p), 1);
        }
        EXPECT_EQ(c->rect.bottom, 1300); // three bands
        PanelEntry p = Panel(k.flags, 50);
        ASSERT_EQ(InsertContainerPanel(&ref, &p), 1);
        EXPECT_EQ(c->panels[k.position].code, ref.code) << k.flags;
        DestroyContainer(c);
    }
    // Removing a band lowers the container; a container exactly the band's
    // height keeps the band's height.
    RECT r{0, 0, 1000, 0};
    PanelContainer *c = CreateContainerObject(1, 0, nullptr, &r);
    AreaRef ref{kAreaContainerBody, c};
    PanelEntry band = Panel(kPanelTop, 480);
    ASSERT_EQ(InsertContainerPanel(&ref, &band), 1);
    EXPECT_EQ(c->rect.bottom, 480);
    RemoveContainerPanel(&ref);
    EXPECT_EQ(c->panelCount, 0);
    EXPECT_EQ(c->rect.bottom, 480);
    DestroyContainer(c);
}

TEST(Containers, TreePositionsAndClones) {
    ViewData view{};
    PanelContainer *root = CreateContainerObject(1, 0, nullptr, &kRect);
    view.rootContainer = root;
    PanelContainer *a = CreateContainerObject(2, 0, root, &kRect);
    PanelContainer *a1 = CreateContainerObject(3, 0, a, &kRect);
    PanelContainer *b = CreateContainerObject(4, 0, root, &kRect);
    EXPECT_EQ(FindContainerPosition(&view, root), 1);
    EXPECT_EQ(FindContainerPosition(&view, a), 2);
    EXPECT_EQ(FindContainerPosition(&view, b), 4);
    EXPECT_EQ(GetNthContainer(&view, 3), a1);
    EXPECT_EQ(GetNthContainer(&view, 5), nullptr);
    PanelContainer stranger{};
    EXPECT_EQ(FindContainerPosition(&view, &stranger), 4); // not in the tree: its size

    ASSERT_EQ(SetContainerName(a, "Lines"), 1);
    AreaRef ref{kAreaContainerBody, a};
    PanelEntry band = Panel(kPanelTop, 100);
    ASSERT_EQ(InsertContainerPanel(&ref, &band), 1);
    ASSERT_EQ(SetPanelName(&a->panels[0], "Head"), 1);
    a->rowKey = GlobalAlloc(GMEM_MOVEABLE, 8);
    std::memcpy(GlobalLock(a->rowKey), "sortkey", 8);
    GlobalUnlock(a->rowKey);
    PanelContainer *clone = CloneContainerObject(a, root);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->childCount, 1);
    EXPECT_NE(clone->children[0], a1);
    EXPECT_NE(clone->name, a->name);
    EXPECT_NE(clone->panels[0].name, a->panels[0].name);
    // The clone's sort key is a copy of its own, freed with it.
    ASSERT_TRUE(clone->rowKey);
    EXPECT_NE(clone->rowKey, a->rowKey);
    ASSERT_EQ(GlobalSize(clone->rowKey), 8u);
    EXPECT_STREQ(static_cast<const char *>(GlobalLock(clone->rowKey)), "sortkey");
    GlobalUnlock(clone->rowKey);
    DestroyContainer(clone);
    EXPECT_STREQ(a->name, "Lines");
    EXPECT_STREQ(a->panels[0].name, "Head");
    EXPECT_EQ(root->childCount, 2);
    EXPECT_EQ(GlobalSize(a->rowKey), 8u);
    EXPECT_STREQ(static_cast<const char *>(GlobalLock(a->rowKey)), "sortkey");
    GlobalUnlock(a->rowKey);
    Destroy(root);
}

TEST(Containers, EmptyContainerIsSeventyTwoBytes) {
    PanelContainer *c = CreateContainerObject(1, 0, nullptr, &kRect);
    std::vector<uint8_t> bytes = Stored(c);
    ASSERT_EQ(bytes.size(), 72u);
    EXPECT_EQ(bytes[0], 72);
    EXPECT_EQ(bytes[4], kContainerRecordTag);
    EXPECT_EQ(bytes[6 + 8], 100); // rect.left at body offset 8
    DestroyContainer(c);
}

TEST(Containers, StoredTreeReadsBackEqual) {
    PanelContainer *root = CreateContainerObject(1, kLayoutMadeByProgram, nullptr, &kRect);
    root->styleRef = 0x00010003;
    root->pageNumber = 2;
    root->frameSides = 5;
    SetContainerName(root, "Body");
    PanelContainer *child = CreateContainerObject(7, kLayoutRepeating | 4, root, &kRect);
    child->extraWord = 9;
    const uint8_t keyBytes[] = {1, 2, 3};
    child->rowKey = GlobalAlloc(GMEM_MOVEABLE, sizeof keyBytes);
    std::memcpy(GlobalLock(child->rowKey), keyBytes, sizeof keyBytes);
    GlobalUnlock(child->rowKey);
    AreaRef ref{kAreaContainerBody, child};
    PanelEntry band = Panel(kPanelBottom | kPanelFieldBreak | kPanelTrailing, 600);
    band.breakKey = 0x12345;
    band.style.lineColour = 0x0000FF;
    band.frameSides = 3;
    ASSERT_EQ(InsertContainerPanel(&ref, &band), 1);
    SetPanelName(&child->panels[0], "Total");

    std::vector<uint8_t> bytes = Stored(root);
    int32_t status = -99;
    PanelContainer *back = ReadBack(bytes, kDocFormatCurrent, &status);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(status, kDocOk);
    EXPECT_EQ(back->styleRef, 0x00010003);
    EXPECT_EQ(back->pageNumber, 2);
    EXPECT_EQ(back->frameSides, 5);
    EXPECT_STREQ(back->name, "Body");
    ASSERT_EQ(back->childCount, 1);
    const PanelContainer *c = back->children[0];
    EXPECT_EQ(c->parent, back);
    EXPECT_EQ(c->layout, kLayoutRepeating | 4);
    EXPECT_EQ(c->extraWord, 9);
    EXPECT_EQ(c->rect.bottom, kRect.bottom + 600);
    ASSERT_EQ(c->panelCount, 1);
    EXPECT_EQ(c->panels[0].code, 257);
    EXPECT_EQ(c->panels[0].breakKey, 0x12345);
    EXPECT_EQ(c->panels[0].style.lineColour, 0x0000FFu);
    EXPECT_EQ(c->panels[0].frameSides, 3);
    EXPECT_STREQ(c->panels[0].name, "Total");
    ASSERT_EQ(GlobalSize(c->rowKey), sizeof keyBytes);
    EXPECT_EQ(std::memcmp(GlobalLock(c->rowKey), keyBytes, sizeof keyBytes), 0);
    GlobalUnlock(c->rowKey);
    EXPECT_EQ(Stored(back), bytes); // byte for byte
    Destroy(back);
    Destroy(root);
}

// Writes one container record of an older version field by field.
std::vector<uint8_t> OldRecord(uint32_t version, uint32_t lineColour, uint16_t lineWidth) {
    DocStream *w = DocStreamCreateWriter();
    bool styleRef = version >= 0x80000049;
    uint32_t body = 2 + 2 + 16 + 16 + 2 + 2 + 6 + (version >= 0x80000042 ? 2 : 0) + (styleRef ? 4 : 0) + 4;
    StreamBeginRecord(w, body, kContainerRecordTag);
    StreamWriteWord(w, 1);
    StreamWriteWord(w, 0x100); // 16-bit layout
    for (int32_t v : {0, 0, 1000, 1000})
        StreamWriteLong(w, v);
    for (uint32_t v : {lineColour, kNoColour, 0u, kNoColour})
        StreamWriteDword(w, v);
    StreamWriteWord(w, lineWidth);
    StreamWriteWord(w, 0); // 16-bit line style
    StreamWriteWord(w, 0); // children
    StreamWriteWord(w, 0); // panels
    StreamWriteWord(w, 256);
    if (version >= 0x80000042)
        StreamWriteWord(w, 4);
    if (styleRef)
        StreamWriteLong(w, 0x00010002);
    StreamWriteDword(w, 0); // no row key
    DocStreamFinish(w);
    size_t size = 0;
    const uint8_t *data = DocStreamData(w, &size);
    std::vector<uint8_t> bytes(data, data + size);
    DocStreamFree(w);
    return bytes;
}

TEST(Containers, OlderVersionsReadTheirLayout) {
    struct Case {
        uint32_t version;
        uint32_t lineColour;
        uint16_t lineWidth;
        uint16_t frameSides;
        int32_t styleRef;
    } cases[] = {
        {0x80000041, 0, 20, kAllFrameSides, kDefaultStyleRef}, // visible line: all sides
        {0x80000041, kNoColour, 20, 0, kDefaultStyleRef},      // no line colour
        {0x80000041, 0, 0, 0, kDefaultStyleRef},               // no width
        {0x80000042, 0, 20, 4, kDefaultStyleRef},              // stored
        {0x8000004A, 0, 20, 4, 0x00010002},                    // stored style reference
    };
    for (const Case &k : cases) {
        std::vector<uint8_t> bytes = OldRecord(k.version, k.lineColour, k.lineWidth);
        int32_t status = -99;
        PanelContainer *c = ReadBack(bytes, k.version, &status, 0x0100);
        ASSERT_NE(c, nullptr) << std::hex << k.version;
        EXPECT_EQ(c->frameSides, k.frameSides) << std::hex << k.version;
        EXPECT_EQ(c->styleRef, k.styleRef) << std::hex << k.version;
        EXPECT_EQ(c->pageNumber, 1);
        EXPECT_EQ(c->layout, 0x100u);
        EXPECT_EQ(c->style.fillColour, 0x00FFFFFFu); // old view with flag 0x0100: white
        Destroy(c);
    }
}

TEST(Containers, DamagedRecordsAreRefusedWhole) {
    PanelContainer *root = CreateContainerObject(1, 0, nullptr, &kRect);
    CreateContainerObject(2, 0, root, &kRect);
    std::vector<uint8_t> good = Stored(root);
    Destroy(root);
    constexpr size_t kChildCountAt = 6 + 46, kPanelCountAt = 6 + 48;
    struct Case {
        size_t at;
        uint8_t value;
        int32_t status;
    } cases[] = {
        {kChildCountAt, 11, kDocFormatError},                            // above ten children
        {kChildCountAt, 2, kDocFormatError},                             // a child record missing
        {kPanelCountAt, 33, kDocFormatError},                            // above 32 panels
        {kPanelCountAt, 1, kDocRecordExceeded}, {4, 6, kDocFormatError}, // not a container record
    };
    for (const Case &k : cases) {
        std::vector<uint8_t> bytes = good;
        bytes[k.at] = k.value;
        int32_t status = kDocOk;
        EXPECT_EQ(ReadBack(bytes, kDocFormatCurrent, &status), nullptr) << k.at;
        EXPECT_EQ(status, k.status) << k.at;
    }
    // A chain nested deeper than the limit.
    std::vector<uint8_t> deep;
    PanelContainer *one = CreateContainerObject(1, 0, nullptr, &kRect);
    std::vector<uint8_t> record = Stored(one);
    DestroyContainer(one);
    record[kChildCountAt] = 1; // every record claims the next as its child
    for (uint32_t i = 0; i <= kContainerNestingMax; i++)
        deep.insert(deep.end(), record.begin(), record.end());
    int32_t status = kDocOk;
    EXPECT_EQ(ReadBack(deep, kDocFormatCurrent, &status), nullptr);
    EXPECT_EQ(status, kDocFormatError);
}

TEST(Containers, OldFixedBlockBoundsItsPanels) {
    for (uint16_t panels : {uint16_t(2), uint16_t(9)}) {
        uint8_t block[100] = {};
        block[0] = 1;                 // table
        block[4] = 0x10;              // rect.left 16
        block[48] = uint8_t(panels);  // panelCount
        block[50] = 2;                // lastPanelNumber low byte
        block[51] = 1;                // 258
        block[52] = 1, block[53] = 1; // first panel code 257
        block[54] = 200;              // its size
        DocStream *w = DocStreamCreateWriter();
        StreamBeginRecord(w, sizeof block, kContainerRecordTag);
        StreamWriteBytes(w, block, sizeof block);
        DocStreamFinish(w);
        size_t size = 0;
        const uint8_t *data = DocStreamData(w, &size);
        std::vector<uint8_t> bytes(data, data + size);
        DocStreamFree(w);
        int32_t status = kDocOk;
        PanelContainer *c = ReadBack(bytes, 0x80000010, &status);
        if (panels > 2) {
            EXPECT_EQ(c, nullptr); // nine entries do not fit a 100-byte block
            EXPECT_EQ(status, kDocFormatError);
            continue;
        }
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->rect.left, 16);
        EXPECT_EQ(c->panelCount, 2);
        EXPECT_EQ(c->panels[0].code, 257);
        EXPECT_EQ(c->panels[0].size, 200);
        EXPECT_EQ(c->panels[0].styleRef, kDefaultStyleRef);
        Destroy(c);
    }
}

} // namespace
