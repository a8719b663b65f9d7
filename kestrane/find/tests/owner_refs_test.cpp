// Owner references of summary fields: their placement, copies, stream form
// and upkeep when panels change and documents are read.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/dbcore/join_changes.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/join_host.h"
#include "kestrane/dbcore/tests/records_fixture.h"
#include "kestrane/find/field_values.h"
#include "kestrane/find/owner_refs.h"
#include "kestrane/find/stored_finds.h"
#include "kestrane/objects/containers.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/base/byteio.h"
#include "platform/kernel/memory.h"
#include "platform/testkit/testkit.h"

namespace {

using records_test::kCustomers;
using records_test::kOrders;
using records_test::RecordsTest;

constexpr RECT kBox{0, 0, 1000, 400};

class OwnerRefsTest : public RecordsTest {
  protected:
    void SetUp() override {
        RecordsTest::SetUp();
        AppState().currentJoin = join_;
        InstallStoredFinds();
        InstallFieldValues();
        // Two views: the first a root container alone, the second a root
        // with two children (positions 1, 2, 3).
        for (int v = 0; v < 2; ++v) {
            HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(ViewData));
            ASSERT_TRUE(h);
            handles_[v] = h;
            roots_[v] = CreateContainerObject(kCustomers, 0, nullptr, &kBox);
            auto *data = static_cast<ViewData *>(GlobalLock(h));
            data->rootContainer = roots_[v];
            GlobalUnlock(h);
            ASSERT_EQ(JoinAddView(join_, View(v)), v + 1);
        }
        child_ = CreateContainerObject(kOrders, 0, roots_[1], &kBox);
        last_ = CreateContainerObject(kOrders, 0, roots_[1], &kBox);
        const std::string id = "\"" + std::string(JoinGetTableName(join_, kCustomers)) + "\".ID";
        ASSERT_EQ(JoinAddCalculatedFieldText(join_, "Doubled", (id + " * 2").c_str(), kCustomers, 0, 0, &total_), 0);
        ASSERT_EQ(JoinAddCalculatedFieldText(join_, "Next", (id + " + 1").c_str(), kCustomers, 0, 0, &count_), 0);
        ASSERT_NE(count_, 0u);
    }
    void TearDown() override {
        for (FieldID f : {total_, count_})
            if (AFieldEntry *e = f ? JoinGetField(join_, f) : nullptr) {
                FreeItemChain(static_cast<OwnerRef *>(e->summaryDefinition));
                e->summaryDefinition = nullptr;
            }
        for (int v = 0; v < 2; ++v) {
            DestroyContainer(roots_[v]);
            GlobalFree(handles_[v]);
        }
        AppState().currentJoin = nullptr;
        RecordsTest::TearDown();
    }
    JoinViewHandle View(int v) const { return handles_[v].Value(); }
    void Place(FieldID field, OwnerRef *chain) { JoinGetField(join_, field)->summaryDefinition = chain; }

    HGLOBAL handles_[2]{};
    PanelContainer *roots_[2]{};
    PanelContainer *child_ = nullptr, *last_ = nullptr;
    FieldID total_ = 0, count_ = 0;
};

// The stream form of one reference as written, then read back (at version)
// into field's chain and resolved against the join.
struct StreamCase {
    const char *name;
    int view;       // -1: a table group
    int container;  // 0 root, 1 child, 2 last; -1 a container of no view
    uint16_t index; // panel code or table
    int savingView; // -1: the whole document
    uint8_t bytes[8];
    bool kept; // the placement survives reading
};

TEST_F(OwnerRefsTest, PlacementsGoThroughTheStreamAndComeBackLive) {
    PanelContainer stray{};
    const StreamCase cases[] = {
        {"table group", -1, 0, 5, -1, {0, 0, 5, 0, 0, 0, 0, 0}, true},
        {"panel of the second view's child", 1, 1, 258, -1, {2, 0, 2, 1, 2, 0, 0, 0}, true},
        {"the view saved alone is view 1", 0, 0, 259, 0, {1, 0, 3, 1, 1, 0, 0, 0}, true},
        {"another view than the one saved", 1, 1, 257, 0, {0xFF, 0xFF, 1, 1, 0xFF, 0xFF, 0xFF, 0xFF}, false},
        {"a container the view lost", 1, -1, 260, -1, {0xFF, 0xFF, 4, 1, 0xFF, 0xFF, 0xFF, 0xFF}, false},
    };
    for (const StreamCase &c : cases) {
        SCOPED_TRACE(c.name);
        PanelContainer *containers[] = {roots_[c.view < 0 ? 0 : c.view], child_, last_};
        PanelContainer *container = c.container < 0 ? &stray : containers[c.container];
        OwnerRef *ref =
            c.view < 0 ? NewOwnerRef(0, nullptr, 0, c.index) : NewOwnerRef(View(c.view), container, c.index, 0);
        ASSERT_NE(ref, nullptr);
        DocStream *out = DocStreamCreateWriter();
        ASSERT_EQ(StreamBeginRecord(out, OwnerRefStreamSize(), 1), kDocOk);
        ASSERT_EQ(WriteOwnerRef(out, join_, ref, c.savingView < 0 ? 0 : View(c.savingView)), kDocOk);
        ASSERT_EQ(DocStreamFinish(out), kDocOk);
        size_t size = 0;
        const uint8_t *data = DocStreamData(out, &size);
        ASSERT_EQ(size, 6u + 8u);
        EXPECT_EQ(std::memcmp(data + 6, c.bytes, 8), 0);

        DocStream *in = DocStreamOpenMemory(data, size);
        uint32_t length = 0;
        uint16_t tag = 0;
        ASSERT_EQ(StreamReadRecordHeader(in, &length, &tag), kDocOk);
        OwnerRef *read = nullptr;
        ASSERT_EQ(ReadOwnerRef(in, &read), kDocOk);
        DocStreamFree(in);
        DocStreamFree(out);
        // A table reference placed first stays first in the chain.
        Place(total_, NewOwnerRef(0, nullptr, 0, kOrders));
        FieldOwnerRefs(join_, total_)->next = read;
        ResolveOwnerRefs(join_);
        OwnerRef *head = FieldOwnerRefs(join_, total_);
        ASSERT_NE(head, nullptr);
        EXPECT_EQ(head->index, kOrders);
        const OwnerRef *back = head->next;
        if (!c.kept) {
            EXPECT_EQ(back, nullptr);
        } else {
            ASSERT_NE(back, nullptr);
            EXPECT_FALSE(back->pending);
            EXPECT_EQ(back->view, c.view < 0 ? 0 : View(c.view));
            EXPECT_EQ(back->index, c.index);
            EXPECT_EQ(back->container, c.view < 0 ? nullptr : container);
        }
        Place(total_, FreeItemChain(head));
        FreeItemChain(ref);
    }
}

// A record of body bytes (its 6-byte header's tag left 0).
std::vector<uint8_t> RecordImage(const std::vector<uint8_t> &body) {
    std::vector<uint8_t> image(6);
    const uint32_t total = uint32_t(6 + body.size());
    std::memcpy(image.data(), &total, 4);
    image.insert(image.end(), body.begin(), body.end());
    return image;
}

TEST_F(OwnerRefsTest, OlderDocumentsHoldAnEightByteBlock) {
    struct Case {
        std::vector<uint8_t> bytes;
        int32_t status;
    } cases[] = {
        {{8, 0, 0, 0, 5, 0, 0, 0, 0, 0}, kDocOk},
        {{7, 0, 0, 0, 5, 0, 0, 0, 0, 0}, kDocFormatError},
        {{9, 0, 0, 0, 5, 0, 0, 0, 0, 0}, kDocFormatError},
        {{8, 0, 0, 0, 5}, kDocRecordExceeded},
    };
    for (const Case &c : cases) {
        const std::vector<uint8_t> image = RecordImage(c.bytes);
        DocStream *in = DocStreamOpenMemory(image.data(), image.size());
        DocStreamSetVersion(in, kOwnerRefPrefixedLastVersion);
        uint32_t length = 0;
        uint16_t tag = 0;
        ASSERT_EQ(StreamReadRecordHeader(in, &length, &tag), kDocOk);
        OwnerRef *read = nullptr;
        EXPECT_EQ(ReadOwnerRef(in, &read), c.status) << c.bytes.size() << " " << int(c.bytes[0]);
        EXPECT_EQ(read != nullptr, c.status == kDocOk);
        if (read) {
            Place(count_, read);
            ResolveOwnerRefs(join_);
            uint16_t table = 0;
            JoinViewHandle view = 1;
            GetOwnerRef(FieldOwnerRefs(join_, count_), &view, nullptr, nullptr, &table);
            EXPECT_EQ(view, 0u);
            EXPECT_EQ(table, 5);
        }
        DocStreamFree(in);
    }
}

TEST_F(OwnerRefsTest, ViewNumbersAndPositionsOutOfRangeDropTheReference) {
    // Stream values as read: view number, container position.
    struct Case {
        int16_t view;
        uint32_t position;
        bool kept;
    } cases[] = {{2, 3, true}, {2, 4, false},      {3, 1, false}, {2, 0, false}, {-1, 0xFFFFFFFF, false},
                 {1, 1, true}, {2, 0x10002, false}};
    for (const Case &c : cases) {
        OwnerRef *ref = NewOwnerRef(0, nullptr, 0, 0);
        ASSERT_NE(ref, nullptr);
        ref->pending = true;
        ref->storedView = c.view;
        ref->storedContainer = c.position;
        ref->index = 300;
        Place(total_, ref);
        ResolveOwnerRefs(join_);
        OwnerRef *live = FieldOwnerRefs(join_, total_);
        EXPECT_EQ(live != nullptr, c.kept) << c.view << "/" << c.position;
        if (live) {
            EXPECT_EQ(live->container,
                      GetNthContainer(static_cast<ViewData *>(GlobalLock(handles_[c.view - 1])), uint16_t(c.position)));
            GlobalUnlock(handles_[c.view - 1]);
        }
        Place(total_, FreeItemChain(live));
    }
}

TEST_F(OwnerRefsTest, RenumberingAPanelMovesOrRemovesThePlacementsOnIt) {
    // Total on panel 259 of the child; Count on panel 259 of the last
    // container (same code, another container).
    OwnerRef *total = NewOwnerRef(View(1), child_, 259, 0);
    ASSERT_NE(total, nullptr);
    total->next = NewOwnerRef(0, nullptr, 0, kCustomers);
    Place(total_, total);
    Place(count_, NewOwnerRef(View(1), last_, 259, 0));

    EXPECT_EQ(UpdateCalcFieldOwnerRefs(join_, View(1), child_, 259, 260), 1);
    EXPECT_EQ(FieldOwnerRefs(join_, total_)->index, 260);
    EXPECT_EQ(FieldOwnerRefs(join_, count_)->index, 259);
    // Another view or an old code matches nothing.
    EXPECT_EQ(UpdateCalcFieldOwnerRefs(join_, View(0), child_, 260, 0), 0);
    EXPECT_EQ(UpdateCalcFieldOwnerRefs(join_, View(1), child_, 259, 0), 0);
    // To 0: the field's whole chain goes.
    EXPECT_EQ(UpdateCalcFieldOwnerRefs(join_, View(1), child_, 260, 0), 1);
    EXPECT_EQ(FieldOwnerRefs(join_, total_), nullptr);
    EXPECT_NE(FieldOwnerRefs(join_, count_), nullptr);
}

// Aliases placed on a panel follow it as the calculated fields do: their
// context (panel code, container place) takes the new code, or is cleared
// with the owner when the panel goes; other panels, containers and views
// keep theirs.
TEST_F(OwnerRefsTest, RenumberingAPanelMovesOrClearsTheAliasesOnIt) {
    const auto context = [](uint16_t code, uint32_t place) {
        std::vector<uint8_t> c(6);
        kst::StoreLE16(c.data(), code);
        kst::StoreLE32(c.data() + 2, place);
        return c;
    };
    // The child is place 2 of the second view, the last container place 3.
    struct Alias {
        int view;
        uint16_t code;
        uint32_t place;
        uint16_t codeAfterRenumber; // 0: the same alias is no longer placed
        bool clearedAfterRemoval;
    } aliases[] = {
        {1, 259, 2, 260, true},  // on the renumbered panel
        {1, 259, 3, 259, false}, // same code, another container
        {1, 258, 2, 258, false}, // another panel of the child
        {0, 259, 2, 259, false}, // another view
    };
    std::vector<FieldID> ids;
    for (const Alias &a : aliases) {
        const std::vector<uint8_t> c = context(a.code, a.place);
        ids.push_back(JoinAddAlias(join_, total_, uint32_t(View(a.view)), c.data()));
        ASSERT_NE(ids.back(), 0u);
    }
    const auto entry = [&](size_t i) { return JoinGetAliasEntry(join_, ids[i]); };
    EXPECT_EQ(UpdateCalcFieldOwnerRefs(join_, View(1), child_, 259, 260), 1);
    for (size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(kst::LoadLE16(entry(i)->context), aliases[i].codeAfterRenumber);
        EXPECT_EQ(kst::LoadLE32(entry(i)->context + 2), aliases[i].place);
        EXPECT_EQ(entry(i)->owner, uint32_t(View(aliases[i].view)));
    }
    EXPECT_EQ(UpdateCalcFieldOwnerRefs(join_, View(1), child_, 260, 0), 1);
    for (size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(i);
        const bool cleared = aliases[i].clearedAfterRemoval;
        EXPECT_EQ(entry(i)->owner, cleared ? 0u : uint32_t(View(aliases[i].view)));
        EXPECT_EQ(kst::LoadLE16(entry(i)->context), cleared ? 0 : aliases[i].codeAfterRenumber);
        EXPECT_EQ(kst::LoadLE32(entry(i)->context + 2), cleared ? 0u : aliases[i].place);
    }
}

TEST_F(OwnerRefsTest, PlacementsReadAsViewOrTableAndCopyApart) {
    OwnerRef *panel = NewOwnerRef(View(1), child_, 258, 9);
    OwnerRef *table = NewOwnerRef(0, child_, 258, 4);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->container, nullptr);
    panel->next = table;
    panel->entry = 3;
    panel->level = 2;

    JoinViewHandle view = 7;
    uint16_t index = 7, tableNumber = 7;
    PanelContainer *container = nullptr;
    GetOwnerRef(panel, &view, &index, &container, &tableNumber);
    EXPECT_EQ(view, View(1));
    EXPECT_EQ(index, 258);
    EXPECT_EQ(container, child_);
    EXPECT_EQ(tableNumber, 0);
    GetOwnerRef(table, &view, &index, &container, &tableNumber);
    EXPECT_EQ(view, 0u);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(container, nullptr);
    EXPECT_EQ(tableNumber, 4);
    GetOwnerRef(nullptr, &view, &index, &container, &tableNumber);
    EXPECT_EQ(tableNumber, 4);

    OwnerRef *one = CopyOwnerRef(panel);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->next, nullptr);
    EXPECT_EQ(one->entry, 3);
    EXPECT_EQ(one->level, 2);
    OwnerRef *chain = CopyOwnerRefChain(panel);
    ASSERT_NE(chain, nullptr);
    ASSERT_NE(chain->next, nullptr);
    EXPECT_NE(chain->next, table);
    EXPECT_EQ(chain->next->index, 4);
    EXPECT_EQ(FreeItemChain(panel), nullptr);
    EXPECT_EQ(chain->next->index, 4); // the copy stands alone
    FreeItemChain(chain);
    FreeItemChain(one);
    EXPECT_EQ(FieldOwnerRefs(join_, MakeFieldID(kCustomers, 1)), nullptr);
}

} // namespace

namespace {

// A field's chain in a record: a count, then the references; a count the
// record cannot hold is refused and nothing is left.
TEST_F(OwnerRefsTest, AChainReadsItsCountOfReferencesWithinTheRecord) {
    struct Case {
        const char *name;
        std::vector<uint8_t> bytes;
        int32_t status;
        std::vector<uint16_t> tables;
    } cases[] = {
        {"none", {0, 0}, kDocOk, {}},
        {"two in order", {2, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0}, kDocOk, {5, 3}},
        {"a count past the record", {3, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0}, kDocFormatError, {}},
        {"the largest count", {0xFF, 0xFF, 0, 0, 5, 0, 0, 0, 0, 0}, kDocFormatError, {}},
        {"no count", {}, kDocRecordExceeded, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> image = RecordImage(c.bytes);
        DocStream *in = DocStreamOpenMemory(image.data(), image.size());
        uint32_t length = 0;
        uint16_t tag = 0;
        ASSERT_EQ(StreamReadRecordHeader(in, &length, &tag), kDocOk);
        OwnerRef *chain = reinterpret_cast<OwnerRef *>(1);
        EXPECT_EQ(ReadOwnerRefChain(in, &chain), c.status);
        std::vector<uint16_t> tables;
        for (const OwnerRef *r = chain; r; r = r->next) {
            EXPECT_TRUE(r->pending);
            tables.push_back(r->index);
        }
        EXPECT_EQ(tables, c.tables);
        FreeItemChain(chain);
        DocStreamFree(in);
    }
}

// The chains go into the calculated-field records of a saved document and
// come back live; a placement in a view the document does not hold is
// dropped, and a document saved without chains reads without them.
TEST_F(OwnerRefsTest, ChainsTravelInTheCalculatedFieldRecords) {
    InstallOwnerRefStreams();
    JoinHostHooks &h = JoinHooks();
    const JoinHostHooks saved = h;
    const std::string path = testkit::TempDir() + "/placements.ksr";
    for (const bool withChains : {true, false}) {
        SCOPED_TRACE(withChains);
        h.writeOwnerRefs = withChains ? saved.writeOwnerRefs : nullptr;
        ADocumentFile *doc = NewDocumentFile();
        ASSERT_NE(doc, nullptr);
        AppState().currentJoin = doc->join;
        FieldID first = 0, second = 0;
        ASSERT_EQ(JoinAddCalculatedFieldText(doc->join, "One", "1", 0, 0, 0, &first), 0);
        ASSERT_EQ(JoinAddCalculatedFieldText(doc->join, "Two", "2", 0, 0, 0, &second), 0);
        OwnerRef *chain = NewOwnerRef(0, nullptr, 0, 5);
        ASSERT_NE(chain, nullptr);
        chain->next = NewOwnerRef(View(1), child_, 258, 0); // a view of another document
        chain->next->next = NewOwnerRef(0, nullptr, 0, 0);
        JoinGetField(doc->join, first)->summaryDefinition = chain;
        ASSERT_EQ(SaveDocumentFile(doc, path.c_str()), 0);
        JoinGetField(doc->join, first)->summaryDefinition = FreeItemChain(chain);
        FreeDocumentFile(doc);

        ADocumentFile *back = nullptr;
        ASSERT_EQ(LoadDocumentFile(path.c_str(), &back), 0);
        ASSERT_NE(back, nullptr);
        std::vector<uint16_t> tables;
        for (const OwnerRef *r = FieldOwnerRefs(back->join, first); r; r = r->next) {
            EXPECT_FALSE(r->pending);
            EXPECT_EQ(r->view, 0u);
            tables.push_back(r->index);
        }
        EXPECT_EQ(tables, withChains ? std::vector<uint16_t>({5, 0}) : std::vector<uint16_t>{});
        EXPECT_EQ(FieldOwnerRefs(back->join, second), nullptr);
        for (FieldID f : {first, second})
            JoinGetField(back->join, f)->summaryDefinition =
                FreeItemChain(static_cast<OwnerRef *>(JoinGetField(back->join, f)->summaryDefinition));
        FreeDocumentFile(back);
    }
    h = saved;
    AppState().currentJoin = join_;
}

// The views of a saved document as the view store brings them back: a
// record holds how many views the document had, and reading it gives the
// new join that many of the test's views, in order.
struct TestViews {
    const HGLOBAL *handles;
    uint16_t readBack; // how many views the reader gives back (fewer: views lost)
};
constexpr uint16_t kTestViewsTag = 0x7A01;
int32_t WriteTestViews(DocSaveContext *ctx, void *) {
    if (int32_t rc = StreamBeginRecord(ctx->main, 2, kTestViewsTag))
        return rc;
    return StreamWriteWord(ctx->main, uint16_t(JoinGetViewCount(ctx->doc->join)));
}
int32_t ReadTestViews(DocLoadContext *ctx, uint16_t, uint32_t, void *context) {
    const auto *views = static_cast<const TestViews *>(context);
    uint16_t count = 0;
    if (int32_t rc = StreamReadWord(ctx->main, &count))
        return rc;
    for (uint16_t i = 0; i < count && i < views->readBack; ++i)
        if (JoinAddView(ctx->doc->join, views->handles[i].Value()) != i + 1)
            return kDocFormatError;
    return kDocOk;
}

// Placements of aliases and of calculated fields saved with the document's
// views and read back once the views are: a table group stays as it is; a
// panel placement names the same view and container again; a view the
// document does not hold, a container place the view lacks or a view that
// did not come back clears the alias and drops the reference.
TEST_F(OwnerRefsTest, PlacementsSurviveSavingAndReopeningWithTheirViews) {
    InstallOwnerRefStreams();
    TestViews views{handles_, 2};
    ASSERT_EQ(RegisterDocumentWriter(kWriteOrderViews, WriteTestViews, nullptr), 0);
    ASSERT_EQ(RegisterDocumentReader(kTestViewsTag, ReadTestViews, &views), 0);
    struct Registered {
        void *join;
        ~Registered() {
            UnregisterDocumentReader(kTestViewsTag);
            UnregisterDocumentWriter(WriteTestViews);
            AppState().currentJoin = join;
        }
    } const registered{join_};
    const auto context = [](uint16_t code, uint32_t place) {
        std::vector<uint8_t> c(6);
        kst::StoreLE16(c.data(), code);
        kst::StoreLE32(c.data() + 2, place);
        return c;
    };
    HGLOBAL stray = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(ViewData));
    ASSERT_TRUE(stray);
    struct Alias {
        const char *name;
        int view;       // -1 none, 2 a view of no document
        uint16_t code;  // panel code, 0 a table group
        uint32_t place; // container place, or the table
        bool placed;    // both views come back: kept
        bool placedWithOneView;
    } const aliases[] = {
        {"the group of table 5, no view", -1, 0, 5, true, true},
        {"panel 259 of the second view's child", 1, 259, 2, true, false},
        {"panel 257 of the first view's root", 0, 257, 1, true, true},
        {"the group of table 2 under the second view", 1, 0, 2, true, false},
        {"a place beyond the second view's containers", 1, 259, 4, false, false},
        {"a view of no document", 2, 259, 1, false, false},
    };
    const std::string path = testkit::TempDir() + "/alias_placements.ksr";
    for (const uint16_t readBack : {uint16_t(2), uint16_t(1)}) {
        SCOPED_TRACE(readBack);
        views.readBack = readBack;
        ADocumentFile *doc = NewDocumentFile();
        ASSERT_NE(doc, nullptr);
        AppState().currentJoin = doc->join;
        for (int v = 0; v < 2; ++v)
            ASSERT_EQ(JoinAddView(doc->join, View(v)), v + 1);
        FieldID one = 0;
        ASSERT_EQ(JoinAddCalculatedFieldText(doc->join, "One", "1", 0, 0, 0, &one), 0);
        OwnerRef *chain = NewOwnerRef(View(1), child_, 258, 0);
        ASSERT_NE(chain, nullptr);
        chain->next = NewOwnerRef(0, nullptr, 0, 5);
        JoinGetField(doc->join, one)->summaryDefinition = chain;
        for (size_t i = 0; i < std::size(aliases); ++i) {
            const Alias &a = aliases[i];
            const JoinViewHandle owner = a.view < 0 ? 0 : a.view == 2 ? stray.Value() : View(a.view);
            ASSERT_EQ(JoinAddAlias(doc->join, one, uint32_t(owner), context(a.code, a.place).data()),
                      MakeFieldID(kTableAlias, uint16_t(i + 1)));
        }
        ASSERT_EQ(SaveDocumentFile(doc, path.c_str()), 0);
        JoinGetField(doc->join, one)->summaryDefinition = FreeItemChain(chain);
        FreeDocumentFile(doc);

        ADocumentFile *back = nullptr;
        ASSERT_EQ(LoadDocumentFile(path.c_str(), &back), 0);
        ASSERT_NE(back, nullptr);
        // Freed on every way out: the field's chain, then the document.
        struct Reopened {
            ADocumentFile *doc;
            FieldID field;
            ~Reopened() {
                if (AFieldEntry *e = JoinGetField(doc->join, field))
                    e->summaryDefinition = FreeItemChain(static_cast<OwnerRef *>(e->summaryDefinition));
                FreeDocumentFile(doc);
            }
        } const reopened{back, one};
        AJoin *j = back->join;
        ASSERT_EQ(JoinGetViewCount(j), readBack);
        EXPECT_TRUE(JoinDocument(j)->pendingAliasOwners.empty());
        ASSERT_EQ(j->aliasCount, std::size(aliases));
        for (size_t i = 0; i < std::size(aliases); ++i) {
            const Alias &a = aliases[i];
            SCOPED_TRACE(a.name);
            const bool placed = readBack == 2 ? a.placed : a.placedWithOneView;
            const JoinAliasEntry &e = j->aliases[i];
            EXPECT_EQ(e.realField, one);
            EXPECT_EQ(e.owner, placed && a.view >= 0 ? uint32_t(View(a.view)) : 0u);
            EXPECT_EQ(std::vector<uint8_t>(e.context, e.context + 6),
                      placed ? context(a.code, a.place) : std::vector<uint8_t>(6, 0));
        }
        // The field's chain: the panel of the second view's child while that
        // view came back, and the table group in any case.
        const OwnerRef *r = FieldOwnerRefs(j, one);
        if (readBack == 2) {
            ASSERT_NE(r, nullptr);
            EXPECT_FALSE(r->pending);
            EXPECT_EQ(r->view, View(1));
            EXPECT_EQ(r->container, child_);
            EXPECT_EQ(r->index, 258);
            r = r->next;
        }
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->view, 0u);
        EXPECT_EQ(r->index, 5);
        EXPECT_EQ(r->next, nullptr);
    }
    GlobalFree(stray);
}

// A container destroyed takes the summary placements on its panels in its
// view with it: a calculated field whose chain begins on one loses the
// chain (nothing is left naming the container), an alias on one loses owner
// and context; placements on the view's root stay.
TEST_F(OwnerRefsTest, DestroyingAContainerDropsThePlacementsOnItsPanels) {
    InstallOwnerRefStreams();
    auto *data = static_cast<ViewData *>(GlobalLock(handles_[1]));
    data->join = join_;
    GlobalUnlock(handles_[1]);
    // Two bands in the child (place 2), one in the root (place 1).
    uint16_t codes[3] = {};
    PanelContainer *holders[3] = {child_, child_, roots_[1]};
    for (int i = 0; i < 3; ++i) {
        PanelEntry entry{};
        entry.flags = kPanelTop;
        entry.size = 100;
        AreaRef ref{0, holders[i]};
        ASSERT_EQ(InsertContainerPanel(&ref, &entry), 1);
        codes[i] = ref.code;
    }
    OwnerRef *first = NewOwnerRef(View(1), child_, codes[1], 0);
    ASSERT_NE(first, nullptr);
    first->next = NewOwnerRef(0, nullptr, 0, kOrders);
    Place(total_, first);
    Place(count_, NewOwnerRef(View(1), roots_[1], codes[2], 0));
    const auto context = [](uint16_t code, uint32_t place) {
        std::vector<uint8_t> c(6);
        kst::StoreLE16(c.data(), code);
        kst::StoreLE32(c.data() + 2, place);
        return c;
    };
    const FieldID onChild = JoinAddAlias(join_, total_, uint32_t(View(1)), context(codes[0], 2).data());
    const FieldID onRoot = JoinAddAlias(join_, total_, uint32_t(View(1)), context(codes[2], 1).data());
    ASSERT_NE(onChild, 0u);
    ASSERT_NE(onRoot, 0u);

    // Destroyed in design of the view that holds it.
    const HGLOBAL current = AppState().currentViewDataHandle;
    AppState().currentViewDataHandle = handles_[1];
    EXPECT_EQ(DestroyContainer(child_), 1);
    AppState().currentViewDataHandle = current;
    child_ = nullptr;
    EXPECT_EQ(FieldOwnerRefs(join_, total_), nullptr);
    const OwnerRef *kept = FieldOwnerRefs(join_, count_);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->container, roots_[1]);
    EXPECT_EQ(kept->index, codes[2]);
    const JoinAliasEntry *gone = JoinGetAliasEntry(join_, onChild);
    EXPECT_EQ(gone->owner, 0u);
    EXPECT_EQ(std::vector<uint8_t>(gone->context, gone->context + 6), std::vector<uint8_t>(6, 0));
    const JoinAliasEntry *stays = JoinGetAliasEntry(join_, onRoot);
    EXPECT_EQ(stays->owner, uint32_t(View(1)));
    EXPECT_EQ(std::vector<uint8_t>(stays->context, stays->context + 6), context(codes[2], 1));
}

// The placements of a field an import copied: a view that came over is
// named by its copy, with the container at the same place in it (a place
// the copy lacks drops the reference); a view that did not come over drops
// it; tables go through the paired tables (an unpaired one: the main
// table; every record stays). The copy's working words start empty and
// whatever chain the field held goes.
TEST_F(OwnerRefsTest, AnImportedFieldsPlacementsNameTheCopiedViews) {
    OwnerRef *chain = NewOwnerRef(View(1), roots_[1], 257, 0);
    ASSERT_NE(chain, nullptr);
    chain->entry = 3;
    chain->level = 2;
    chain->next = NewOwnerRef(View(1), child_, 258, 0);
    chain->next->next = NewOwnerRef(View(0), roots_[0], 259, 0);
    chain->next->next->next = NewOwnerRef(0, nullptr, 0, kOrders);
    chain->next->next->next->next = NewOwnerRef(0, nullptr, 0, 9);
    chain->next->next->next->next->next = NewOwnerRef(0, nullptr, 0, 0);
    Place(total_, chain);
    Place(count_, NewOwnerRef(0, nullptr, 0, 7)); // what the field held goes

    const ImportedViewPair pairs[] = {{View(1), View(0)}};
    const AFieldMapEntry rows[] = {{MakeFieldID(kCustomers, 1), MakeFieldID(kOrders, 1), kFieldMapTransfer}};
    EXPECT_EQ(CopyImportedOwnerRefs(join_, count_, join_, total_, pairs, 1, rows, 1), 4);
    struct Want {
        JoinViewHandle view;
        PanelContainer *container;
        uint16_t index;
    } const want[] = {{View(0), roots_[0], 257}, {0, nullptr, kCustomers}, {0, nullptr, 1}, {0, nullptr, 0}};
    const OwnerRef *r = FieldOwnerRefs(join_, count_);
    for (const Want &w : want) {
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->view, w.view);
        EXPECT_EQ(r->container, w.container);
        EXPECT_EQ(r->index, w.index);
        EXPECT_EQ(r->entry, 0);
        EXPECT_EQ(r->level, 0);
        r = r->next;
    }
    EXPECT_EQ(r, nullptr);
    EXPECT_EQ(FieldOwnerRefs(join_, total_), chain) << "the source keeps its own chain";

    EXPECT_EQ(CopyImportedOwnerRefs(join_, count_, join_, total_, nullptr, 0, nullptr, 0), 3)
        << "no view came over: only the table groups stay";
    EXPECT_EQ(FieldOwnerRefs(join_, count_)->index, 1) << "without rows no table pairs";
}

} // namespace
