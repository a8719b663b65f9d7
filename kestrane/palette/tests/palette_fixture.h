// The palette test fixture: a main frame, one document window whose
// document and view data live in global blocks as the program keeps them,
// an object table of stand-in objects that answer their kind, the palette
// component stand-in and the language module in the program directory.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "kestrane/datadlg/format_dialog.h"
#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/join_views.h"
#include "kestrane/find/display_formats.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/view_hooks.h"
#include "kestrane/objects/view_areas.h"
#include "kestrane/palette/bridge.h"
#include "kestrane/palette/dispatch.h"
#include "kestrane/palette/handlers.h"
#include "kestrane/palette/state.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "kestrane/shell/settings.h"
#include "kestrane/styles/style_arrays.h"
#include "kestrane/viewsvc/docdata.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/base/byteio.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/module.h"
#include "platform/testkit/testkit.h"
#include "platform/user/messages.h"
#include "platform/user/user.h"
#include "platform/user/window.h"
#include "zvsqry01/xapi.h"

namespace palette_fixture {

// A document file freed with its holder.
struct DocumentFileDeleter {
    void operator()(ADocumentFile *doc) const { FreeDocumentFile(doc); }
};
using OwnedDocumentFile = std::unique_ptr<ADocumentFile, DocumentFileDeleter>;

// The messages the stand-in objects were sent, in order (kind queries
// aside).
inline std::vector<uint16_t> &Sent() {
    static std::vector<uint16_t> sent;
    return sent;
}

// A stand-in design object: its kind in kindWords[0], part flags in
// kindWords[1]; message 39 answers kindWords[2].
inline ObjectResult StandInProc(DesignObject *o, uint16_t message, uint32_t, uintptr_t) {
    switch (message) {
    case ObjMsgGetKind:
        return o->kindWords[0];
    case 92:
        return o->kindWords[1];
    case ObjMsgCommandState:
        return o->kindWords[2];
    default:
        Sent().push_back(message);
        return 0;
    }
}

inline uint32_t Word(const uint8_t *p) { return uint32_t(p[0]) | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

// The items of a list-answer block: text and value (and marker).
struct Read {
    std::string text;
    uint32_t value, marker;
};
inline std::vector<Read> Items(const uint8_t *block) {
    std::vector<Read> out;
    EXPECT_EQ(Word(block + 8), Word(block + 32));
    EXPECT_EQ(Word(block + 12), 1u);
    const uint8_t *p = block + 36;
    for (uint32_t i = 0; i < Word(block + 8); ++i) {
        Read r;
        r.text = reinterpret_cast<const char *>(p);
        p += r.text.size() + 1;
        r.value = Word(p);
        r.marker = Word(p + 4);
        EXPECT_EQ(Word(p + 8) | Word(p + 12) | Word(p + 16), 0u);
        p += 20;
        out.push_back(r);
    }
    return out;
}

// What the palette window shows: the value of the row of this name ("" when
// there is none), after the messages waiting (a deferred reading of the
// rows) have run.
inline std::string PaletteRowValue(const char *name) {
    MSG m;
    while (PeekMessageA(&m, HWND(), 0, 0, PM_REMOVE))
        DispatchMessageA(&m);
    using RowTextFn = int32_t (*)(int32_t, char *, int32_t, char *, int32_t);
    using RowCountFn = int32_t (*)();
    auto count = reinterpret_cast<RowCountFn>(GetProcAddress(Bridge().module, "ZvuiDriverRowCount"));
    auto text = reinterpret_cast<RowTextFn>(GetProcAddress(Bridge().module, "ZvuiDriverRowText"));
    if (!count || !text)
        return "";
    for (int32_t i = 0; i < count(); ++i) {
        char n[64], v[64];
        text(i, n, sizeof n, v, sizeof v);
        if (std::string(n) == name)
            return v;
    }
    return "";
}
// A user's choice of the entry of these words in the row of that name.
inline bool PickInPalette(const char *name, const char *item) {
    using PickFn = int32_t (*)(const char *, const char *);
    auto pick = reinterpret_cast<PickFn>(GetProcAddress(Bridge().module, "ZvuiDriverPick"));
    return pick && pick(name, item) == 1;
}
inline LRESULT CALLBACK PlainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }

// A display-format record holding a compiled constant, as the format
// dialog gives one; *codeLength is its code's length.
inline std::vector<uint8_t> ConstantFormatRecord(int32_t *codeLength) {
    std::vector<uint8_t> code(256);
    int32_t length = int32_t(code.size()), parsed = 0;
    EXPECT_EQ(exprParse("1", &length, code.data(), nullptr, nullptr, &parsed, nullptr), 0);
    std::vector<uint8_t> record(kDisplayFormatMaxLength);
    kst::StoreLE16(record.data(), uint16_t(kDisplayFormatHeader + length));
    kst::StoreLE16(record.data() + 2, 1);
    std::memcpy(record.data() + kDisplayFormatHeader, code.data(), size_t(length));
    *codeLength = length;
    return record;
}
// A window standing in for the hidden format dialog: its state is state
// (a "PaletteTestWindow" of a PaletteTest).
inline HWND FormatDialogStandIn(FormatDialogState *state) {
    HWND dialog = CreateWindowExA(0, "PaletteTestWindow", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, HWND(), HMENU(),
                                  HINSTANCE(), nullptr);
    SetWindowLongPtrA(dialog, GWL_USERDATA, reinterpret_cast<LONG_PTR>(state));
    return dialog;
}

class PaletteTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The bridge is the process's: a palette a started program left
        // bound (its client and module) is let go before these tests bind
        // their own.
        ReleasePropertiesPalette();
        Bridge() = PaletteBridge{};
        ASSERT_TRUE(testkit::CopyFromBuild("zvuir21.so"));
        ASSERT_TRUE(testkit::CopyFromBuild("kestraneen.res"));
        ASSERT_TRUE(LoadLanguageModule());
        WNDCLASSA wc{};
        wc.lpfnWndProc = PlainProc;
        wc.lpszClassName = "PaletteTestWindow";
        RegisterClassA(&wc);
        AppStateBlock &st = AppState();
        frame_ = CreateWindowExA(0, "PaletteTestWindow", "Frame", WS_OVERLAPPEDWINDOW, 0, 0, 600, 400, HWND(), HMENU(),
                                 HINSTANCE(), nullptr);
        view_ = CreateWindowExA(0, "PaletteTestWindow", "", WS_CHILD | WS_VISIBLE, 0, 0, 400, 300, frame_, HMENU(),
                                HINSTANCE(), nullptr);
        st.mainFrame = frame_;
        docHandle_ = GlobalAlloc(GHND, sizeof(DocumentData));
        viewHandle_ = GlobalAlloc(GHND, sizeof(ViewData));
        doc_ = new (GlobalLock(docHandle_)) DocumentData{};
        data_ = new (GlobalLock(viewHandle_)) ViewData{};
        doc_->currentView = viewHandle_;
        doc_->modeWord = kModeDesign;
        data_->viewFlags = 0x10;
        data_->objectTable = CreateObjectTable();
        SetPropA(view_, kDocumentDataProperty, HANDLE::FromValue(docHandle_.Value()));
        st.activeViewWindow = view_;
        st.currentViewWindow = view_;
        st.currentDocumentData = doc_;
        st.currentDocumentWord = docHandle_.Value();
        st.currentViewData = data_;
        st.currentViewDataHandle = viewHandle_;
        // The view has no containers to walk: drawing messages go to the
        // objects directly, whatever an earlier test installed.
        ViewLifeServices().paintViewObjects = nullptr;
        Sent().clear();
    }

    void TearDown() override {
        ReleasePropertiesPalette();
        Bridge() = PaletteBridge{};
        PaletteHandlers() = PaletteHandlerTable{};
        AppStateBlock &st = AppState();
        st.activeViewWindow = st.currentViewWindow = st.mainFrame = HWND();
        st.currentDocumentData = st.currentViewData = nullptr;
        st.currentViewDataHandle = HGLOBAL();
        st.currentDocumentWord = 0;
        if (data_) {
            FreeViewAreaList(data_);
            FreeObjectTable(data_->objectTable);
            data_->~ViewData();
            doc_->~DocumentData();
            GlobalUnlock(viewHandle_);
            GlobalUnlock(docHandle_);
            GlobalFree(viewHandle_);
            GlobalFree(docHandle_);
        }
        if (IsWindow(frame_))
            DestroyWindow(frame_);
        FreeLanguageModule();
    }

    // A new document file whose join becomes the current one and the
    // document's; null when none is made.
    ADocumentFile *OpenJoinFile() {
        ADocumentFile *file = NewDocumentFile();
        if (file) {
            AppState().currentJoin = file->join;
            doc_->join = file->join;
        }
        return file;
    }
    // After TearDown: the file closed, no current join.
    static void CloseJoinFile(ADocumentFile *file) {
        AppState().currentJoin = nullptr;
        FreeDocumentFile(file);
    }
    // Two named styles after the Default one, "Heading" and "Notes": copies
    // of it based on it, each described as "about" and its name.
    static void AddHeadingAndNotes(AStyleArray *styles) {
        for (const char *name : {"Heading", "Notes"}) {
            AStyleSheet s = *styles->StyleAt(0);
            s.name = name;
            s.description = std::string("about ") + name;
            s.basedOn = AStyleRef{0, kDocumentArray};
            styles->AddStyle(s);
        }
    }
    // The view as the one page of join, the current join and the document's.
    void ShowViewIn(AJoin *join) {
        doc_->join = join;
        AppState().currentJoin = join;
        data_->join = join;
        data_->pageCount = 1;
        data_->currentPage = 1;
        doc_->currentFormPage = 1;
        data_->pageTables[0] = data_->objectTable;
        JoinAddView(join, viewHandle_.Value());
    }
    // Undoes ShowViewIn (before TearDown).
    void HideViewFrom(AJoin *join) {
        JoinRemoveView(join, viewHandle_.Value());
        data_->objectTable = data_->pageTables[0];
        data_->pageTables[0] = nullptr;
        AppState().currentJoin = nullptr;
        doc_->join = nullptr;
    }
    // A stand-in object at the front of the chain; selected when asked.
    uint16_t Add(uint16_t kind, bool selected, RECT rect = RECT{0, 0, 100, 50}, uint16_t area = kAreaBody) {
        ObjectTableDescriptor *t = data_->objectTable;
        const uint16_t n = ClaimObjectSlot(0);
        DesignObject &o = t->records[n];
        o = DesignObject{};
        o.proc = StandInProc;
        o.kindWords[0] = uint8_t(kind);
        o.rect = rect;
        o.area.code = area;
        o.prevTab = kNotInTabOrder;
        o.prevObject = t->lastObject;
        if (t->lastObject)
            t->records[t->lastObject].nextObject = n;
        else
            t->firstObject = n;
        t->lastObject = n;
        if (selected)
            Select(n);
        return n;
    }
    void Select(uint16_t n) {
        data_->objectTable->records[n].selected = 1;
        ++data_->selectionCount;
    }
    // A group of the given members (taken out of the page's chain).
    uint16_t Group(const std::vector<uint16_t> &members, uint8_t flags = 0) {
        ObjectTableDescriptor *t = data_->objectTable;
        for (uint16_t m : members) {
            DesignObject &o = t->records[m];
            if (o.prevObject)
                t->records[o.prevObject].nextObject = o.nextObject;
            else
                t->firstObject = o.nextObject;
            if (o.nextObject)
                t->records[o.nextObject].prevObject = o.prevObject;
            else
                t->lastObject = o.prevObject;
        }
        for (size_t i = 0; i < members.size(); ++i) {
            DesignObject &o = t->records[members[i]];
            o.prevObject = i ? members[i - 1] : 0;
            o.nextObject = i + 1 < members.size() ? members[i + 1] : 0;
        }
        const uint16_t g = Add(kKindGroup, true);
        t->records[g].kindData = members.empty() ? 0 : members[0];
        t->records[g].flags = flags;
        return g;
    }

    // The panel-set question and then the get, as the palette asks: the
    // panel set and the handler's own status are kept.
    PropertyRequest Get(uint16_t id, char *buffer = nullptr, uint16_t size = 0) {
        if (!panelSetAsked_) {
            SyncPropertiesPalette(0);
            PropertyRequest panel;
            panel.id = kPanelSetProperty;
            RequestContext pc{&panel, 0};
            DispatchPropertyGet(&pc);
            panelSet_ = panel.value;
        }
        PropertyRequest r;
        r.id = id;
        r.value = reinterpret_cast<intptr_t>(buffer);
        r.size = size;
        RequestContext c{&r, 0};
        DispatchPropertyGet(&c);
        recordStatus_ = c.status;
        return r;
    }
    std::string Text(uint16_t id, int16_t *status = nullptr) {
        char buffer[128] = "unchanged";
        const PropertyRequest r = Get(id, buffer, sizeof buffer);
        if (status)
            *status = r.status;
        return buffer;
    }
    PropertyRequest Set(uint16_t id, intptr_t value) {
        if (!panelSetAsked_)
            Get(kPanelSetProperty);
        PropertyRequest r;
        r.id = id;
        r.value = value;
        RequestContext c{&r, 0};
        DispatchPropertySet(&c);
        return r;
    }
    // A list request as the palette makes it: the size, then the buffer
    // (listBuffer_).
    PropertyRequest List(uint16_t id) {
        SyncPropertiesPalette(0);
        PropertyRequest r;
        r.id = id;
        RequestContext c{&r, 0};
        DispatchPropertyList(&c);
        if (r.status == kRequestNoBuffer && r.size) {
            listBuffer_.assign(r.size, '\0');
            r.value = reinterpret_cast<intptr_t>(listBuffer_.data());
            r.status = kRequestNotAvailable;
            DispatchPropertyList(&c);
        }
        return r;
    }
    std::vector<Read> ListItems() { return Items(reinterpret_cast<const uint8_t *>(listBuffer_.data())); }

    HWND frame_, view_;
    intptr_t panelSet_ = 0;
    // Set: the panel set counts as asked for this refresh, and gets and
    // sets go to the handlers without asking it again.
    bool panelSetAsked_ = false;
    int16_t recordStatus_ = 0;
    std::string listBuffer_;
    HGLOBAL docHandle_, viewHandle_;
    DocumentData *doc_ = nullptr;
    ViewData *data_ = nullptr;
};

// The data-access library, which compiles and runs display formats,
// started for the life of the object (started is its status: 0 started).
struct DataLibrary {
    DataLibrary() {
        for (const char *f : {"zvqr1cen.res", "expresen.res"})
            if (!testkit::CopyFromBuild(f))
                return;
        started = XInit(&drivers, &count, nullptr, nullptr, &host, nullptr, nullptr, "EN", user, pass);
    }
    ~DataLibrary() {
        if (started == 0)
            XExit();
    }
    DataLibrary(const DataLibrary &) = delete;
    DataLibrary &operator=(const DataLibrary &) = delete;
    DriverInfo *drivers = nullptr;
    int32_t count = 0;
    HostServices host{};
    char user[64] = "", pass[64] = "";
    int32_t started = -1;
};

} // namespace palette_fixture
