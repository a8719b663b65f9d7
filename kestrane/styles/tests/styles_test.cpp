// Styles: attributes and sheets, arrays and references, the built-in
// entries and the stored form.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <memory>
#include <vector>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/dbcore/docfile/typed_archive.h"
#include "kestrane/objects/containers.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "kestrane/styles/builtin_styles.h"
#include "kestrane/objects/defproc.h"
#include "kestrane/objects/object.h"
#include "kestrane/styles/style_apply.h"
#include "kestrane/styles/style_object.h"
#include "kestrane/styles/style_services.h"
#include "kestrane/styles/style_store.h"
#include "kestrane/viewsvc/fonts.h"
#include "platform/testkit/testkit.h"
#include "platform/user/controls/controls.h"

namespace {

AObjectStyle Colours(uint32_t fill, uint32_t line) {
    return AObjectStyle(fill, line, 0, 20, 15, 0, 0, 0, ThreeState::On, ThreeState::Off);
}

AStyleSheet Named(const char *name, AStyleRef base = {}) {
    AStyleSheet s(name, "", base, Colours(1, 2), Colours(3, 4), ThreeState::Off, 0, 10, 16, 0x20, 0, 8, 16, 4);
    return s;
}

TEST(StyleAttributes, FontFromFlagsAndBackToARecord) {
    AFont plain(0, 10, kFontJustify0);
    EXPECT_TRUE(plain.justify.defined);
    EXPECT_EQ(plain.justify.code, 0);
    EXPECT_EQ(plain.style.Italic(), ThreeState::Off);
    EXPECT_EQ(plain.underline, ThreeState::Off);
    EXPECT_EQ(plain.strikeOut, ThreeState::Off);
    EXPECT_EQ(plain.style.weight, kWeightNormal);
    EXPECT_EQ(AFont(0, 10, kFontBold).style.weight, kWeightBold);

    struct Case {
        uint16_t flags;
    } cases[] = {{kFontItalic | kFontUnderline | kFontJustify2 | (7 << kFontWeightShift)},
                 {kFontStrikeOut | kFontJustify3 | kFontSunken | (4 << kFontWeightShift)},
                 {kFontJustify1 | kFontRaised | (9 << kFontWeightShift)}};
    for (const Case &c : cases) {
        FontSpec spec{123, kNoTypeface, 0};
        AFont font(-1, -1, c.flags);
        font.FillFontRecord(&spec);
        EXPECT_EQ(spec.fontFlags, c.flags) << c.flags;
        EXPECT_EQ(spec.height, 123) << "a font without size leaves the height";
    }
    // Heights in twentieths of a point, a size beyond the largest taken
    // as the largest (a stored size may be anything).
    struct SizeCase {
        int32_t size, height;
    } sizes[] = {{10, 200}, {kMaxFontPoints, 8000}, {kMaxFontPoints + 1, 8000}, {INT32_MAX, 8000}};
    for (const SizeCase &c : sizes) {
        FontSpec spec{123, kNoTypeface, 0};
        AFont(-1, c.size, 0).FillFontRecord(&spec);
        EXPECT_EQ(spec.height, c.height) << c.size;
    }
}

TEST(StyleAttributes, InheritFollowsOnlyWhatWasTakenOver) {
    AStyleSheet base = Named("B");
    AStyleSheet derived = base;
    derived.font2.size = 14; // changed by the user
    derived.object1.fill = 77;
    AStyleSheet newBase = base;
    newBase.font2.size = 20;
    newBase.font1.size = 30;
    newBase.object1.fill = 5;
    newBase.object1.line = 6;
    AStyleSheet r = AStyleSheet::Inherit(base, newBase, derived);
    EXPECT_EQ(r.font2.size, 14);
    EXPECT_EQ(r.font1.size, 30);
    EXPECT_EQ(r.object1.fill, 77u);
    EXPECT_EQ(r.object1.line, 6u);
    AStyleSheet open = derived;
    open.object1.defined = static_cast<uint8_t>(open.object1.defined & ~AObjectStyle::kLineWidth);
    AObjectStyle wide = open.object1;
    wide.border.width = 999;
    wide.defined |= AObjectStyle::kLineWidth;
    EXPECT_EQ(AStyleSheet::InheritObjectStyle(base.object1, wide, open.object1).border.width, 20)
        << "a base that left the line open does not impose one";
}

TEST(StyleArrays, NamesLookupAndDeletion) {
    AStyleArrayArray arrays;
    auto own = std::make_unique<AStyleArray>();
    own->number = kDocumentArray;
    AStyleArray *a = own.get();
    arrays.SetArrayAt(kDocumentArray, std::move(own));
    EXPECT_EQ(a->AddStyle(Named("B")), 0);
    EXPECT_EQ(a->AddStyle(Named("B1")), 1);
    EXPECT_EQ(a->MakeUniqueStyleName("B"), "B2");
    EXPECT_EQ(a->MakeUniqueStyleName("C"), "C");
    EXPECT_EQ(a->AddStyle(Named("B")), 2);
    EXPECT_EQ(a->FindStyleByName("B"), 2);
    EXPECT_EQ(a->ValidateNewStyleName("B1"), IDS_STYLE_NAME_IN_USE);
    EXPECT_EQ(a->ValidateNewStyleName("x:y"), IDS_STYLE_NAME_COLON);
    EXPECT_EQ(a->ValidateNewStyleName("new"), 0);

    // Based-on chain 0 <- 1 <- 3; deleting 1 hands base 0 on to 3.
    a->AddStyle(Named("D", {1, kDocumentArray}));
    a->StyleAt(1)->basedOn = {0, kDocumentArray};
    EXPECT_EQ(IsStyleBasedOn({0, kDocumentArray}, {3, kDocumentArray}, &arrays), 1);
    EXPECT_EQ(IsStyleBasedOn({2, kDocumentArray}, {3, kDocumentArray}, &arrays), 0);
    a->DeleteStyle(1);
    EXPECT_NE(a->StyleAt(1), nullptr) << "the slot stays";
    EXPECT_TRUE(a->StyleAt(1)->name.empty());
    EXPECT_EQ(a->StyleAt(3)->basedOn, (AStyleRef{0, kDocumentArray}));
    EXPECT_EQ(a->AddStyle(Named("E")), 4) << "a deleted style's slot is not reused";

    // Setting a base that closes a cycle is refused; a plain update runs.
    AStyleSheet loop = *a->StyleAt(0);
    loop.basedOn = {3, kDocumentArray};
    EXPECT_EQ(a->UpdateStyle(0, loop), -1);
    AStyleSheet bigger = *a->StyleAt(0);
    bigger.font1.size = 40;
    EXPECT_EQ(a->UpdateStyle(0, bigger), 0);
    EXPECT_EQ(a->StyleAt(3)->font1.size, 40);
}

TEST(StyleArrays, TextFormsOfReferences) {
    AStyleArrayArray arrays;
    for (int16_t n : {kBuiltInArray, kDocumentArray, int16_t(4)}) {
        auto a = std::make_unique<AStyleArray>();
        a->number = n;
        a->name = n == 4 ? "Other" : "";
        a->AddStyle(Named("Plain"));
        a->AddStyle(Named(n == 0 ? "Title" : "Body"));
        arrays.SetArrayAt(n, std::move(a));
    }
    struct Case {
        const char *text;
        AStyleRef ref;
    } cases[] = {
        {"Body", {1, 1}}, {":Title", {1, 0}}, {"Other:Body", {1, 4}}, {":Body", {-1, -1}}, {"Nope:Body", {-1, -1}}};
    for (const Case &c : cases) {
        EXPECT_EQ(StyleRefFromName(&arrays, c.text), c.ref) << c.text;
        if (c.ref.array >= 0) {
            EXPECT_EQ(StyleRefToName(&arrays, c.ref), c.text);
        }
    }
    EXPECT_EQ(StyleRefToName(&arrays, {}), "");
    EXPECT_EQ(StyleRefFromLong(MakeStyleRef(5, 1)), (AStyleRef{5, 1}));
    EXPECT_EQ(MakeStyleRef(-1, -1), -1);
}

// Stored form --------------------------------------------------------------

struct StreamDeleter {
    void operator()(DocStream *ds) const { DocStreamFree(ds); }
};

std::vector<uint8_t> Stored(const AStyleArrayArray &arrays) {
    ATypedArchive ar;
    EXPECT_EQ(WriteStyleArrays(ar, arrays), 0);
    return ar.Buffer();
}

int32_t ReadBack(const std::vector<uint8_t> &bytes, uint32_t version, std::unique_ptr<AStyleArrayArray> *out) {
    std::unique_ptr<DocStream, StreamDeleter> ds(DocStreamOpenMemory(bytes.data(), bytes.size()));
    DocStreamSetVersion(ds.get(), version);
    ATypedArchive ar(ds.get());
    return ReadStyleArrays(ar, version, out);
}

class StoredStyles : public ::testing::Test {
  protected:
    void SetUp() override { RegisterStyleRecords(); }
    void TearDown() override { UnregisterStyleRecords(); }
};

TEST_F(StoredStyles, ArraysReadBackEqual) {
    AStyleArrayArray arrays;
    auto a = std::make_unique<AStyleArray>();
    a->number = kDocumentArray;
    a->name = "Doc";
    a->AddStyle(Named("Default"));
    AStyleSheet mixed = Named("Mixed", {0, kDocumentArray});
    mixed.options[2] = ThreeState::Mixed;
    mixed.object2 = AObjectStyle();
    mixed.description = "open members";
    a->SetSlot(3, std::make_unique<AStyleSheet>(mixed)); // slots 1 and 2 empty
    arrays.SetArrayAt(kDocumentArray, std::move(a));
    auto b = std::make_unique<AStyleArray>();
    b->number = 7;
    b->name = "Other";
    b->AddStyle(Named("Seven", {3, kDocumentArray}));
    arrays.SetArrayAt(7, std::move(b));

    std::unique_ptr<AStyleArrayArray> back;
    ASSERT_EQ(ReadBack(Stored(arrays), kDocFormatCurrent, &back), 0);
    for (int16_t n : {kDocumentArray, int16_t(7)}) {
        AStyleArray *x = arrays.GetArrayAt(n), *y = back->GetArrayAt(n);
        ASSERT_NE(y, nullptr);
        EXPECT_EQ(y->name, x->name);
        ASSERT_EQ(y->Count(), x->Count());
        for (int32_t i = 0; i < x->Count(); ++i) {
            ASSERT_EQ(!x->StyleAt(i), !y->StyleAt(i)) << i;
            if (x->StyleAt(i)) {
                EXPECT_EQ(*y->StyleAt(i), *x->StyleAt(i)) << i;
                EXPECT_EQ(y->StyleAt(i)->Check(), x->StyleAt(i)->Check());
                EXPECT_EQ(y->StyleAt(i)->description, x->StyleAt(i)->description);
            }
        }
    }
    EXPECT_EQ(back->GetArrayAt(kDocumentArray)->StyleAt(3)->options[2], ThreeState::Mixed);
    EXPECT_EQ(back->FindArrayByName("Other"), back->GetArrayAt(7));
}

// A style record as an older version wrote it: no second options of the
// object styles, no description.
std::vector<uint8_t> OldStyleRecord(const AStyleSheet &s) {
    constexpr size_t kObject2Option2 = 176, kObject1Option2 = 124;
    ATypedArchive ar;
    s.Write(ar);
    std::vector<uint8_t> b = ar.Buffer();
    b.pop_back(); // the empty description
    b.erase(b.begin() + kObject2Option2, b.begin() + kObject2Option2 + 2);
    b.erase(b.begin() + kObject1Option2, b.begin() + kObject1Option2 + 2);
    return b;
}

std::vector<uint8_t> OldArrays(const AStyleSheet &s, uint16_t number) {
    std::vector<uint8_t> out = {
        779 & 0xFF,           779 >> 8, 1,          0,       769 & 0xFF, 769 >> 8, 1, 0, uint8_t(number),
        uint8_t(number >> 8), 0,        770 & 0xFF, 770 >> 8};
    std::vector<uint8_t> rec = OldStyleRecord(s);
    out.insert(out.end(), rec.begin(), rec.end());
    return out;
}

TEST_F(StoredStyles, OlderVersionsReplaceColonsAndMissingOptionsReadMixed) {
    AStyleSheet s = Named("a:b");
    for (uint32_t version : {0x80000104u, 0x80000105u}) {
        std::unique_ptr<AStyleArrayArray> back;
        ASSERT_EQ(ReadBack(OldArrays(s, 1), version, &back), 0) << std::hex << version;
        AStyleSheet *r = back->GetArrayAt(1)->StyleAt(0);
        EXPECT_EQ(r->name, version == 0x80000104u ? "a.b" : "a:b");
        EXPECT_EQ(r->object1.option2, ThreeState::Mixed);
        EXPECT_EQ(r->object1.option1, ThreeState::On);
        EXPECT_EQ(r->font1, s.font1);
    }
}

TEST_F(StoredStyles, DamagedRecordsAreRefused) {
    AStyleSheet s = Named("S");
    std::vector<uint8_t> good = OldArrays(s, 1);
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"array number 0", OldArrays(s, 0)},
        {"absurd array number", OldArrays(s, 4000)},
        {"too many arrays", {779 & 0xFF, 779 >> 8, 0xFF, 0x7F}},
        {"too many slots", {779 & 0xFF, 779 >> 8, 1, 0, 769 & 0xFF, 769 >> 8, 0xFF, 0xFF, 1, 0, 0}},
        {"a string where a style belongs", {779 & 0xFF, 779 >> 8, 1, 0, 769 & 0xFF, 769 >> 8, 1, 0, 1, 0, 0, 1, 0, 0}},
        {"cut short", std::vector<uint8_t>(good.begin(), good.begin() + 60)},
    };
    for (const Case &c : cases) {
        std::unique_ptr<AStyleArrayArray> back;
        EXPECT_NE(ReadBack(c.bytes, 0x80000105u, &back), 0) << c.what;
        EXPECT_EQ(back, nullptr) << c.what;
    }
    // The same number twice.
    std::vector<uint8_t> twice = good;
    twice[2] = 2;
    twice.insert(twice.end(), good.begin() + 4, good.end());
    std::unique_ptr<AStyleArrayArray> back;
    EXPECT_EQ(ReadBack(twice, 0x80000105u, &back), kDocFormatError);
}

TEST_F(StoredStyles, BasesAreCheckedOnReading) {
    AStyleArrayArray arrays;
    auto a = std::make_unique<AStyleArray>();
    a->number = kDocumentArray;
    a->AddStyle(Named("Self", {0, kDocumentArray}));
    arrays.SetArrayAt(kDocumentArray, std::move(a));
    std::unique_ptr<AStyleArrayArray> back;
    EXPECT_EQ(ReadBack(Stored(arrays), kDocFormatCurrent, &back), kDocFormatError) << "based on itself";

    AStyleArray *own = arrays.GetArrayAt(kDocumentArray);
    own->StyleAt(0)->basedOn = {1, kDocumentArray};
    own->AddStyle(Named("Two", {0, kDocumentArray}));
    EXPECT_EQ(ReadBack(Stored(arrays), kDocFormatCurrent, &back), kDocFormatError) << "a two-style cycle";

    own->StyleAt(0)->basedOn = {9, kDocumentArray};
    own->StyleAt(1)->basedOn = {0, 3};
    ASSERT_EQ(ReadBack(Stored(arrays), kDocFormatCurrent, &back), 0);
    EXPECT_TRUE(back->GetArrayAt(1)->StyleAt(0)->basedOn.IsNone()) << "a missing base reads as none";
    EXPECT_TRUE(back->GetArrayAt(1)->StyleAt(1)->basedOn.IsNone());
}

TEST(BuiltInStyles, EntriesGiveStyles) {
    constexpr size_t kEntries = 3;
    std::vector<uint8_t> bytes(kBuiltInEntrySize * kEntries, 0);
    auto put16 = [&](size_t at, uint16_t v) {
        bytes[at] = uint8_t(v);
        bytes[at + 1] = uint8_t(v >> 8);
    };
    std::memcpy(&bytes[0], "Title", 5);
    put16(64, 18);
    put16(66, kFontBold);
    put16(68, 0xFFFF); // below 100: italic mixed
    bytes[70] = 2;
    put16(114, 999); // out of range: 10
    put16(170, 0x1234);
    put16(176, 1);
    put16(184, 0xFFFF);
    std::memcpy(&bytes[kBuiltInEntrySize], "Default", 7);
    // the third entry's zero name ends the list
    AStyleSheet documentDefault = Named("Default");
    AStyleArray array;
    ReadBuiltInStyles(bytes.data(), bytes.size(), documentDefault, {1, 2, ThreeState::On, ThreeState::Off, 4}, &array);
    ASSERT_EQ(array.Count(), 2);
    const AStyleSheet &t = *array.StyleAt(0);
    EXPECT_EQ(t.name, "Title");
    EXPECT_EQ(t.font1.size, 18);
    EXPECT_EQ(t.font1.style.weight, kWeightBold);
    EXPECT_EQ(t.font1.style.Italic(), ThreeState::Mixed);
    EXPECT_EQ(t.font1.justify.code, 2);
    EXPECT_EQ(t.font2.size, kDefaultFont2Points);
    EXPECT_EQ(t.object1.fill, 0x1234u);
    EXPECT_EQ(t.options[0], ThreeState::On);
    EXPECT_TRUE(t.basedOn.IsNone());
    EXPECT_EQ(array.StyleAt(1)->basedOn, (AStyleRef{0, kDocumentArray}));
    EXPECT_EQ(array.StyleAt(1)->font1, documentDefault.font1);

    AStyleArray cut; // an entry cut short is not read
    ReadBuiltInStyles(bytes.data(), kBuiltInEntrySize - 1, documentDefault, {}, &cut);
    EXPECT_EQ(cut.Count(), 0);
}

} // namespace

namespace {

// Seeds of the fuzz target style_read (a version byte, then the typed
// value): KST_STYLES_WRITE_SEEDS=<folder> writes them.
TEST_F(StoredStyles, WritesFuzzSeedsWhenAsked) {
    const char *folder = std::getenv("KST_STYLES_WRITE_SEEDS");
    AStyleArrayArray arrays;
    auto a = std::make_unique<AStyleArray>();
    a->number = kDocumentArray;
    a->AddStyle(Named("Default"));
    a->SetSlot(2, std::make_unique<AStyleSheet>(Named("Child", {0, kDocumentArray})));
    arrays.SetArrayAt(kDocumentArray, std::move(a));
    std::vector<uint8_t> current = Stored(arrays);
    current.insert(current.begin(), 5);
    std::vector<uint8_t> old = OldArrays(Named("x:y"), 1);
    old.insert(old.begin(), 2);
    std::unique_ptr<AStyleArrayArray> back;
    ASSERT_EQ(ReadBack(std::vector<uint8_t>(current.begin() + 1, current.end()), kDocFormatCurrent, &back), 0);
    if (!folder)
        return;
    for (auto [name, bytes] : {std::pair{"current", &current}, std::pair{"old", &old}}) {
        std::string path = std::string(folder) + "/" + name;
        FILE *f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr) << path;
        std::fwrite(bytes->data(), 1, bytes->size(), f);
        std::fclose(f);
    }
}

} // namespace

namespace {

struct DocumentDeleter {
    void operator()(ADocumentFile *doc) const { FreeDocumentFile(doc); }
};

// The join's arrays: made on first use, kept in the join, written as record
// tag 20 and read back into another join.
TEST_F(StoredStyles, JoinArraysTravelAsRecordTag20) {
    std::unique_ptr<ADocumentFile, DocumentDeleter> doc(NewDocumentFile());
    ASSERT_NE(doc, nullptr);
    AStyleArray *own = GetStyleArray(5, doc->join, true);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own, GetStyleArray(1, doc->join, false)) << "any number but 0 answers array 1";
    EXPECT_EQ(own->number, kDocumentArray);
    ASSERT_NE(own->StyleAt(0), nullptr);
    EXPECT_EQ(own->StyleAt(0)->font1.size, 10) << "setting 342's default";
    EXPECT_EQ(own->StyleAt(0)->object2.fill, 0xC0C0C0u) << "setting 9752's default";
    own->AddStyle(Named("Extra", {0, kDocumentArray}));

    std::unique_ptr<DocStream, StreamDeleter> out(DocStreamCreateWriter());
    ASSERT_EQ(SaveDocumentStyles(doc->join, out.get()), 0);
    ASSERT_EQ(DocStreamFinish(out.get()), 0);
    size_t size = 0;
    const uint8_t *bytes = DocStreamData(out.get(), &size);
    std::unique_ptr<DocStream, StreamDeleter> in(DocStreamOpenMemory(bytes, size));
    uint32_t length = 0;
    uint16_t tag = 0;
    ASSERT_EQ(StreamReadRecordHeader(in.get(), &length, &tag), 0);
    EXPECT_EQ(tag, kTagStyles);
    std::unique_ptr<AStyleArrayArray> back = LoadDocumentStyles(in.get());
    ASSERT_NE(back, nullptr);
    AStyleArray *read = back->GetArrayAt(kDocumentArray);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->Count(), 2);
    EXPECT_EQ(*read->StyleAt(0), *own->StyleAt(0));
    EXPECT_EQ(*read->StyleAt(1), *own->StyleAt(1));
    EXPECT_EQ(back->GetArrayAt(kBuiltInArray), nullptr) << "array 0 is never stored";
}

} // namespace

namespace {

// With the language module: the built-in styles of data 26300 and the
// default style saved into the settings and made again from them.
class StylesWithTexts : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
        ASSERT_TRUE(LoadLanguageModule());
        SetSettingsFileName((testkit::TempDir() + "/STYLES.INI").c_str());
        doc_.reset(NewDocumentFile());
        ASSERT_NE(doc_, nullptr);
        AppState().currentJoin = doc_->join;
    }
    void TearDown() override {
        AppState().currentJoin = nullptr;
        doc_.reset();
        SetSettingsFileName(nullptr);
        FreeLanguageModule();
    }
    std::unique_ptr<ADocumentFile, DocumentDeleter> doc_;
};

TEST_F(StylesWithTexts, BuiltInArrayAndSavedDefaults) {
    AStyleArray *builtIn = GetStyleArray(0, doc_->join, true);
    ASSERT_NE(builtIn, nullptr);
    AStyleArrayArray *arrays = JoinStyleArrays(doc_->join, false);
    AStyleRef title = StyleRefFromName(arrays, ":Title");
    ASSERT_EQ(title.array, kBuiltInArray);
    EXPECT_EQ(builtIn->StyleAt(title.index)->font1.size, 18);
    EXPECT_EQ(builtIn->StyleAt(title.index)->font1.style.weight, kWeightBold);
    EXPECT_EQ(IsStyleBasedOn({0, kDocumentArray}, title, arrays), 1) << "Title, Standard, the document's default";
    AStyleRef own = StyleRefFromName(arrays, "Default");
    EXPECT_EQ(own, (AStyleRef{0, kDocumentArray}));
    EXPECT_EQ(StyleRefFromName(arrays, ":Default"), (AStyleRef{0, kBuiltInArray}));
    EXPECT_EQ(builtIn->StyleAt(0)->basedOn, own);
    EXPECT_EQ(AddStyleCopyNamed(doc_->join, *builtIn->StyleAt(title.index), "Default"), IDS_STYLE_NAME_IN_USE);
    EXPECT_EQ(AddStyleCopyNamed(doc_->join, *builtIn->StyleAt(title.index), "My title"), 0);

    AStyleSheet changed = *GetStyleArray(1, doc_->join, false)->StyleAt(0);
    changed.font1 = AFont(changed.font1.typeface, 14, kFontItalic | kFontJustify2);
    changed.object1.fill = 0x123456;
    changed.object2.sides.sides = 5;
    changed.options[1] = ThreeState::Off;
    changed.options[3] = ThreeState::On;
    changed.label = ALabelPos(0xC0 | kLabelShow);
    ASSERT_EQ(GetStyleArray(1, doc_->join, false)->UpdateStyle(0, changed), 0);
    ASSERT_TRUE(SaveDefaultStyleSettings());
    std::unique_ptr<AStyleArray> again = MakeDefaultStyleArray();
    EXPECT_EQ(*again->StyleAt(0), changed);
    EXPECT_EQ(again->StyleAt(0)->name, "Default");
}

} // namespace

namespace {

// Applying styles to a panel's drawing fields.
TEST(ApplyStyles, OnlyWhatTheOldStyleGaveFollows) {
    std::unique_ptr<ADocumentFile, DocumentDeleter> doc(NewDocumentFile());
    ASSERT_NE(doc, nullptr);
    AStyleArray *own = GetStyleArray(1, doc->join, true);
    AStyleSheet a = Named("A"), b = Named("B");
    a.object2 = AObjectStyle(0x10, 0x20, 0x30, 40, 15, 0, 0, 0, ThreeState::Mixed, ThreeState::Mixed);
    b.object2 = AObjectStyle(0x11, 0x21, 0x31, 41, 3, 4, 0, 0, ThreeState::Mixed, ThreeState::Mixed);
    AStyleSheet open = b; // leaves the line open
    open.object2.defined = static_cast<uint8_t>(open.object2.defined & ~AObjectStyle::kLineWidth);
    int32_t refA = MakeStyleRef(own->AddStyle(a), 1), refB = MakeStyleRef(own->AddStyle(b), 1);
    int32_t refOpen = MakeStyleRef(own->AddStyle(open), 1);

    StyleDrawFields f;
    EXPECT_EQ(*ApplyStyleToFields(refA, &f, doc->join), refA);
    EXPECT_EQ(f.fill, 0x10u) << "without a style every defined member is taken";
    EXPECT_EQ(f.lineWidth, 40);
    EXPECT_EQ(f.sides, 15);

    f.fill = 0x99; // the user's own fill
    ApplyStyleToFields(refB, &f, doc->join);
    EXPECT_EQ(f.fill, 0x99u);
    EXPECT_EQ(f.line, 0x21u);
    EXPECT_EQ(f.lineWidth, 41);
    EXPECT_EQ(f.lineStyle, 4);
    EXPECT_EQ(f.sides, 3);

    ApplyStyleToFields(refA, &f, doc->join);
    ApplyStyleToFields(refOpen, &f, doc->join);
    EXPECT_EQ(f.lineWidth, 40) << "a style without a line never changes it";
    EXPECT_EQ(f.line, 0x21u);

    // A local variant is stored without changing anything; applying over a
    // local variant takes the plain style as the old one.
    StyleDrawFields g = f;
    int32_t variantA = MakeStyleRef((refA & 0xFFFF) | 0x8000, 1);
    ApplyStyleToFields(variantA, &g, doc->join);
    EXPECT_EQ(g.styleRef, variantA);
    EXPECT_EQ(g.fill, f.fill);
    g.fill = 0x10;
    g.line = 0x20;
    g.shadow = 0x77; // not what A gave
    ApplyStyleToFields(refB, &g, doc->join);
    EXPECT_EQ(g.fill, 0x11u);
    EXPECT_EQ(g.line, 0x21u);
    EXPECT_EQ(g.shadow, 0x77u) << "the plain style A served as the old one";

    // Panel entries and containers go through the same rule.
    PanelEntry entry{};
    entry.styleRef = kNoStyle;
    entry.style.fillColour = 0x99;
    auto container = std::make_unique<PanelContainer>();
    container->styleRef = refA;
    container->style.fillColour = 0x10;
    container->style.lineColour = 0x55; // not A's
    container->style.lineWidth = 40;
    EXPECT_EQ(*ApplyStyleToObject(refB, &entry, doc->join), refB);
    EXPECT_EQ(entry.style.fillColour, 0x11u);
    EXPECT_EQ(entry.frameSides, 3);
    EXPECT_EQ(*ApplyStyleToContainer(refB, container.get(), doc->join), refB);
    EXPECT_EQ(container->style.fillColour, 0x11u);
    EXPECT_EQ(container->style.lineColour, 0x55u);
    EXPECT_EQ(container->style.lineWidth, 41);

    AreaRef area{kAreaContainerBody, container.get()}, nowhere{kAreaContainerBody, nullptr};
    EXPECT_EQ(AddStyleFromArea(doc->join, &area, "B"), IDS_STYLE_NAME_IN_USE);
    EXPECT_EQ(AddStyleFromArea(doc->join, &nowhere, "From nowhere"), -1);
    ASSERT_EQ(AddStyleFromArea(doc->join, &area, "From area"), 0);
    const AStyleSheet *made = own->StyleAt(own->FindStyleByName("From area"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->object2.fill, 0x11u);
    EXPECT_EQ(made->object2.line, 0x55u);
    EXPECT_EQ(made->basedOn, StyleRefFromLong(refB));

    // A style named after what an object shows; the names checked alike.
    DesignObject object{};
    object.proc = DefaultObjectProc;
    object.styleRef = kNoStyle;
    object.style.fillColour = 0x00ABCDEF;
    EXPECT_EQ(CreateNamedStyleFromObject(doc->join, &object, "From area"), IDS_STYLE_NAME_IN_USE);
    EXPECT_EQ(CreateNamedStyleFromObject(doc->join, &object, "a:b"), IDS_STYLE_NAME_COLON);
    ASSERT_EQ(CreateNamedStyleFromObject(doc->join, &object, "From object"), 0);
    made = own->StyleAt(own->FindStyleByName("From object"));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->object1.defined & AObjectStyle::kFill);
    EXPECT_EQ(made->object1.fill, 0x00ABCDEFu);
    EXPECT_EQ(own->FindStyleByName("a:b"), -1);
}

} // namespace

namespace {

TEST_F(StylesWithTexts, StyleListsSkipDeletedStylesAndAddNone) {
    AStyleArray *own = GetStyleArray(1, doc_->join, true);
    own->AddStyle(Named("Gone"));
    own->AddStyle(Named("Kept"));
    own->DeleteStyle(own->FindStyleByName("Gone"));
    HWND list = CreateWindowExA(0, "LISTBOX", "", WS_POPUP, 0, 0, 100, 100, HWND(), HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(list);
    EXPECT_EQ(FillStyleListControl(list, 1 | kStyleListAddNone), 2);
    ASSERT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 3);
    char text[64] = {};
    SendMessageA(list, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "Kept");
    EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, 1, 0), MakeStyleRef(2, 1));
    EXPECT_EQ(static_cast<int32_t>(SendMessageA(list, LB_GETITEMDATA, 2, 0)), kNoStyle);
    DestroyWindow(list);
    HWND other = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(), nullptr);
    EXPECT_EQ(FillStyleListControl(other, 1), -1);
    DestroyWindow(other);
}

// The styles views carried from another document name in their new one: a
// style of the document's array is copied (a loop of bases ends with a copy
// based on nothing) or taken by its name, once each; built-in styles,
// local variants and no style pass; a style the other document lacks
// becomes no style.
TEST_F(StylesWithTexts, ImportedStylesAreCopiedOnceTakenByNameOrDropped) {
    std::unique_ptr<ADocumentFile, DocumentDeleter> source(NewDocumentFile());
    ASSERT_NE(source, nullptr);
    AStyleArray *from = GetStyleArray(1, source->join, true);
    AStyleArray *to = GetStyleArray(1, doc_->join, true);
    ASSERT_TRUE(from && to);
    ASSERT_EQ(from->AddStyle(Named("Loop A", AStyleRef{2, 1})), 1);
    ASSERT_EQ(from->AddStyle(Named("Loop B", AStyleRef{1, 1})), 2);
    ASSERT_EQ(to->Count(), 1);
    StyleImport import(doc_->join, source->join);
    struct Case {
        const char *what;
        int32_t ref, mapped;
    };
    const Case cases[] = {
        {"copied after its base", MakeStyleRef(1, 1), MakeStyleRef(2, 1)},
        {"asked again", MakeStyleRef(1, 1), MakeStyleRef(2, 1)},
        {"the base, copied already", MakeStyleRef(2, 1), MakeStyleRef(1, 1)},
        {"by name", MakeStyleRef(0, 1), MakeStyleRef(0, 1)},
        {"built in", MakeStyleRef(5, 0), MakeStyleRef(5, 0)},
        {"local variant", MakeStyleRef(0x8001, 1), MakeStyleRef(0x8001, 1)},
        {"none", kNoStyle, kNoStyle},
        {"missing", MakeStyleRef(9, 1), kNoStyle},
    };
    for (const Case &c : cases)
        EXPECT_EQ(import.Map(c.ref), c.mapped) << c.what;
    ASSERT_EQ(to->Count(), 3) << "each style copied once";
    EXPECT_EQ(to->StyleAt(2)->name, "Loop A");
    EXPECT_EQ(to->StyleAt(1)->name, "Loop B");
    EXPECT_EQ(to->StyleAt(2)->basedOn, (AStyleRef{1, 1}));
    EXPECT_TRUE(to->StyleAt(1)->basedOn.IsNone()) << "the loop ends here";
}

} // namespace
