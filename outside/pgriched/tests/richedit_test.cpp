// The rich-edit control as a caller meets it: loaded by name, a window of
// the class "RICHEDIT" driven by messages, the keyboard and the mouse, its
// streams, clipboard, undo, limit, notifications, OLE interface and what it
// draws.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "pgriched/richedit.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/module.h"
#include "platform/testkit/testkit.h"
#include "platform/testkit/user_kit.h"
#include "platform/user/clipboard.h"
#include "platform/user/input.h"
#include "platform/user/user.h"

namespace {

constexpr const char *kParentClass = "RichTestParent";
constexpr int kId = 300;

std::vector<SELCHANGE> &Changes() {
    static std::vector<SELCHANGE> list;
    return list;
}

LRESULT CALLBACK ParentProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NOTIFY && reinterpret_cast<NMHDR *>(lp)->code == EN_SELCHANGE) {
        Changes().push_back(*reinterpret_cast<SELCHANGE *>(lp));
        return 0;
    }
    return DefWindowProcA(w, msg, wp, lp);
}

struct Cookie {
    std::string bytes;
    size_t at = 0;
    DWORD failWith = 0;
};

DWORD CALLBACK ReadCookie(DWORD_PTR cookie, LPBYTE buffer, LONG count, LONG *done) {
    auto *c = reinterpret_cast<Cookie *>(cookie);
    const size_t n = std::min(static_cast<size_t>(count), c->bytes.size() - c->at);
    std::memcpy(buffer, c->bytes.data() + c->at, n);
    c->at += n;
    *done = static_cast<LONG>(n);
    return 0;
}

DWORD CALLBACK WriteCookie(DWORD_PTR cookie, LPBYTE buffer, LONG count, LONG *done) {
    auto *c = reinterpret_cast<Cookie *>(cookie);
    if (c->failWith) {
        *done = 0;
        return c->failWith;
    }
    c->bytes.append(reinterpret_cast<const char *>(buffer), static_cast<size_t>(count));
    *done = count;
    return 0;
}

class RichEdit : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testkit::CopyFromBuild("pgriched.so"));
        module_ = LoadLibraryA(PGRICHED_MODULE_NAME);
        ASSERT_TRUE(module_);
        WNDCLASSA wc{};
        wc.lpfnWndProc = ParentProc;
        wc.lpszClassName = kParentClass;
        RegisterClassA(&wc);
        parent_ = CreateWindowExA(0, kParentClass, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 300, HWND(),
                                  HMENU(), HINSTANCE(), nullptr);
        ASSERT_TRUE(parent_);
        Changes().clear();
    }
    void TearDown() override {
        DestroyWindow(parent_);
        testkit::PumpUntilIdle();
        UnregisterClassA(kParentClass, HINSTANCE());
        FreeLibrary(module_);
    }

    HWND Make(DWORD removedBits = ES_MULTILINE, int width = 400) {
        HWND w = CreateWindowExA(0, RICHEDIT_CLASSA, "", WS_CHILD | WS_VISIBLE, 10, 10, width, 200, parent_,
                                 HMENU::FromValue(kId), HINSTANCE(), &removedBits);
        EXPECT_TRUE(w);
        return w;
    }
    static std::string Text(HWND w) {
        std::string s(static_cast<size_t>(SendMessageA(w, WM_GETTEXTLENGTH, 0, 0)) + 1, '\0');
        s.resize(static_cast<size_t>(SendMessageA(w, WM_GETTEXT, s.size(), reinterpret_cast<LPARAM>(s.data()))));
        return s;
    }
    static void Select(HWND w, LONG from, LONG to) {
        CHARRANGE r{from, to};
        SendMessageA(w, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
    }
    static void Effect(HWND w, DWORD mask, DWORD effects) {
        CHARFORMATA f{};
        f.cbSize = sizeof f;
        f.dwMask = mask;
        f.dwEffects = effects;
        SendMessageA(w, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&f));
    }
    static CHARFORMATA Format(HWND w) {
        CHARFORMATA f{};
        f.cbSize = sizeof f;
        SendMessageA(w, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&f));
        return f;
    }
    static std::string Out(HWND w, WPARAM format) {
        Cookie c;
        EDITSTREAM s{reinterpret_cast<DWORD_PTR>(&c), 0, WriteCookie};
        SendMessageA(w, EM_STREAMOUT, format, reinterpret_cast<LPARAM>(&s));
        EXPECT_EQ(s.dwError, 0u);
        return c.bytes;
    }
    static LRESULT In(HWND w, WPARAM format, const std::string &bytes) {
        Cookie c{bytes};
        EDITSTREAM s{reinterpret_cast<DWORD_PTR>(&c), 0, ReadCookie};
        return SendMessageA(w, EM_STREAMIN, format, reinterpret_cast<LPARAM>(&s));
    }

    HMODULE module_;
    HWND parent_;
};

TEST_F(RichEdit, TypedTextMadeBoldAndItalicStreamsOutAsRtfThatReloadsEqual) {
    HWND w = Make();
    SetFocus(w);
    testkit::TypeText("Hello world");
    testkit::PumpUntilIdle();
    EXPECT_EQ(Text(w), "Hello world");
    EXPECT_TRUE(SendMessageA(w, EM_GETMODIFY, 0, 0));
    // Shift+Home selects back to the line's start.
    testkit::KeyDown(VK_SHIFT);
    testkit::KeyPress(VK_HOME);
    testkit::KeyUp(VK_SHIFT);
    testkit::PumpUntilIdle();
    CHARRANGE sel{};
    SendMessageA(w, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&sel));
    EXPECT_EQ(sel.cpMin, 0);
    EXPECT_EQ(sel.cpMax, 11);
    Select(w, 0, 5);
    Effect(w, CFM_BOLD | CFM_ITALIC, CFE_BOLD | CFE_ITALIC);
    EXPECT_EQ(Format(w).dwEffects & (CFE_BOLD | CFE_ITALIC), static_cast<DWORD>(CFE_BOLD | CFE_ITALIC));
    // A selection that mixes bold and plain has bold unsettled.
    Select(w, 3, 8);
    EXPECT_EQ(Format(w).dwMask & CFM_BOLD, 0u);

    const std::string rtf = Out(w, SF_RTF);
    ASSERT_EQ(rtf.rfind("{\\rtf", 0), 0u);
    EXPECT_NE(rtf.find("\\b"), std::string::npos);
    EXPECT_EQ(Out(w, SF_RTFNOOBJS), rtf); // no objects: the same bytes
    EXPECT_EQ(Out(w, SF_TEXT), "Hello world");

    HWND again = Make();
    EXPECT_EQ(In(again, SF_RTF, rtf), 11);
    EXPECT_EQ(Text(again), "Hello world");
    EXPECT_EQ(Out(again, SF_RTF), rtf);
    Select(again, 0, 5);
    EXPECT_TRUE(Format(again).dwEffects & CFE_BOLD);
    Select(again, 5, 11);
    EXPECT_FALSE(Format(again).dwEffects & CFE_BOLD);
    // Bytes that are no RTF come in as text.
    EXPECT_EQ(In(again, SF_RTF, " {\\rtf1 x}"), 10);
    EXPECT_EQ(Text(again), " {\\rtf1 x}");
}

TEST_F(RichEdit, ModifiedFlagUndoAndLimit) {
    HWND w = Make();
    SetWindowTextA(w, "abc");
    EXPECT_FALSE(SendMessageA(w, EM_GETMODIFY, 0, 0));
    EXPECT_FALSE(SendMessageA(w, EM_CANUNDO, 0, 0));
    Select(w, 3, 3);
    SendMessageA(w, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("def"));
    EXPECT_TRUE(SendMessageA(w, EM_GETMODIFY, 0, 0));
    EXPECT_TRUE(SendMessageA(w, EM_CANUNDO, 0, 0));
    SendMessageA(w, EM_SETMODIFY, 0, 0);
    EXPECT_FALSE(SendMessageA(w, EM_GETMODIFY, 0, 0));
    SendMessageA(w, EM_UNDO, 0, 0);
    EXPECT_EQ(Text(w), "abc");
    SendMessageA(w, EM_UNDO, 0, 0); // one level: undo undoes the undo
    EXPECT_EQ(Text(w), "abcdef");

    // A new control takes 29999 characters; the limit is settable.
    HWND big = Make();
    const std::string many(30005, 'x');
    SendMessageA(big, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(many.c_str()));
    EXPECT_EQ(SendMessageA(big, WM_GETTEXTLENGTH, 0, 0), 29999);
    SendMessageA(big, EM_EXLIMITTEXT, 0, 0xFFFFFF);
    SendMessageA(big, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("yz"));
    EXPECT_EQ(SendMessageA(big, WM_GETTEXTLENGTH, 0, 0), 30001);
}

TEST_F(RichEdit, KeysOfATypist) {
    HWND w = Make();
    SetFocus(w);
    testkit::TypeText("ab");
    testkit::KeyPress(VK_TAB);
    testkit::KeyPress(VK_RETURN);
    testkit::TypeText("cd");
    testkit::KeyPress(VK_BACK);
    testkit::KeyPress(VK_LEFT);
    testkit::KeyPress(VK_DELETE);
    testkit::PumpUntilIdle();
    EXPECT_EQ(Text(w), "ab\t\r\n");
    EXPECT_EQ(SendMessageA(w, EM_LINELENGTH, 0, 0), 3);
    // A single-line control takes no paragraph end.
    HWND single = Make(0);
    SetFocus(single);
    testkit::TypeText("x");
    testkit::KeyPress(VK_RETURN);
    testkit::PumpUntilIdle();
    SendMessageA(single, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("y\r\nz"));
    EXPECT_EQ(Text(single), "xy");
}

TEST_F(RichEdit, SelectionChangesAreNotifiedWhenAsked) {
    HWND w = Make();
    SetWindowTextA(w, "some text");
    Select(w, 0, 2);
    EXPECT_TRUE(Changes().empty());
    SendMessageA(w, EM_SETEVENTMASK, 0, ENM_SELCHANGE);
    const struct {
        LONG from, to;
        WORD type;
    } cases[] = {{0, 0, SEL_EMPTY}, {1, 2, SEL_TEXT}, {0, 4, SEL_TEXT | SEL_MULTICHAR}};
    for (const auto &c : cases) {
        Changes().clear();
        Select(w, c.from, c.to);
        ASSERT_EQ(Changes().size(), 1u) << c.from;
        EXPECT_EQ(Changes()[0].seltyp, c.type);
        EXPECT_EQ(Changes()[0].nmhdr.idFrom, static_cast<UINT_PTR>(kId));
        EXPECT_EQ(Changes()[0].chrg.cpMax, c.to);
    }
    Changes().clear();
    Select(w, 0, 4); // no change, no notification
    EXPECT_TRUE(Changes().empty());
}

TEST_F(RichEdit, ClipboardCarriesTextAndRtf) {
    HWND w = Make();
    SetWindowTextA(w, "plain bold");
    Select(w, 6, 10);
    Effect(w, CFM_BOLD, CFE_BOLD);
    SendMessageA(w, WM_COPY, 0, 0);
    ASSERT_TRUE(OpenClipboard(parent_));
    const UINT rtfFormat = RegisterClipboardFormatA(CF_RTF);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_TRUE(IsClipboardFormatAvailable(rtfFormat));
    CloseClipboard();
    // Pasted as RTF, the bold stays bold; as text, it takes the format at
    // the caret.
    HWND other = Make();
    SendMessageA(other, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(other), "bold");
    Select(other, 0, 4);
    EXPECT_TRUE(Format(other).dwEffects & CFE_BOLD);
    Select(other, 4, 4);
    EXPECT_EQ(SendMessageA(other, EM_PASTESPECIAL, CF_TEXT, 0), 1);
    EXPECT_EQ(Text(other), "boldbold");
    EXPECT_EQ(SendMessageA(other, EM_PASTESPECIAL, 2 /* a bitmap */, 0), 0);
}

// A container's callback that answers pastes as it is told and counts
// its references.
class Callback final : public IRichEditOleCallback {
  public:
    HRESULT QueryInterface(REFIID, void **out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT GetNewStorage(IStorage **) override { return E_NOTIMPL; }
    HRESULT GetInPlaceContext(IOleInPlaceFrame **, IOleInPlaceUIWindow **, OLEINPLACEFRAMEINFO *) override {
        return E_NOTIMPL;
    }
    HRESULT ShowContainerUI(BOOL) override { return S_OK; }
    HRESULT QueryInsertObject(CLSID *, IStorage *, LONG) override { return S_OK; }
    HRESULT DeleteObject(IOleObject *) override { return S_OK; }
    HRESULT QueryAcceptData(IDataObject *, UINT *format, DWORD reco, BOOL really, HGLOBAL) override {
        asked.push_back(*format);
        EXPECT_EQ(reco, static_cast<DWORD>(RECO_PASTE));
        EXPECT_TRUE(really);
        return answer;
    }
    HRESULT ContextSensitiveHelp(BOOL) override { return S_OK; }
    HRESULT GetClipboardData(CHARRANGE *, DWORD, IDataObject **) override { return E_NOTIMPL; }
    HRESULT GetDragDropEffect(BOOL, DWORD, DWORD *) override { return E_NOTIMPL; }
    HRESULT GetContextMenu(WORD, IOleObject *, CHARRANGE *, HMENU *) override { return S_OK; }

    HRESULT answer = S_OK;
    ULONG refs = 0;
    std::vector<UINT> asked;
};

TEST_F(RichEdit, TheContainersCallbackDecidesOnPastes) {
    HWND source = Make();
    SetWindowTextA(source, "word");
    Select(source, 0, 4);
    SendMessageA(source, WM_COPY, 0, 0);
    const UINT rtfFormat = RegisterClipboardFormatA(CF_RTF);

    HWND w = Make();
    Callback callback;
    EXPECT_EQ(SendMessageA(w, EM_SETOLECALLBACK, 0, reinterpret_cast<LPARAM>(&callback)), 1);
    EXPECT_EQ(callback.refs, 1u);
    const struct {
        HRESULT answer;
        WPARAM format;
        LRESULT pasted;
        const char *text;
    } cases[] = {
        {E_FAIL, CF_TEXT, 0, ""},                // refused: nothing goes in
        {S_FALSE, 0, 0, ""},                     // the container took the data itself
        {S_OK, 0, 1, "word"},                    // the control inserts it (RTF, offered first)
        {S_OK, CF_TEXT, 1, "wordword"},          // and as text
        {S_OK, 2 /* a bitmap */, 0, "wordword"}, // accepted, but no text to insert
    };
    for (const auto &c : cases) {
        callback.answer = c.answer;
        callback.asked.clear();
        EXPECT_EQ(SendMessageA(w, EM_PASTESPECIAL, c.format, 0), c.pasted) << c.answer << " " << c.format;
        EXPECT_EQ(Text(w), c.text) << c.answer << " " << c.format;
        ASSERT_EQ(callback.asked.size(), 1u);
        EXPECT_EQ(callback.asked[0], c.format ? static_cast<UINT>(c.format) : rtfFormat);
    }
    // Another callback (or none) lets the held one go; so does the window's end.
    EXPECT_EQ(SendMessageA(w, EM_SETOLECALLBACK, 0, 0), 1);
    EXPECT_EQ(callback.refs, 0u);
    SendMessageA(w, EM_SETOLECALLBACK, 0, reinterpret_cast<LPARAM>(&callback));
    DestroyWindow(w);
    EXPECT_EQ(callback.refs, 0u);
}

TEST_F(RichEdit, ParagraphFormatsOfTheSelection) {
    HWND w = Make();
    SetWindowTextA(w, "one\r\ntwo");
    Select(w, 0, 6);
    PARAFORMAT p{};
    p.cbSize = sizeof p;
    p.dwMask = PFM_ALIGNMENT | PFM_NUMBERING | PFM_OFFSET | PFM_TABSTOPS;
    p.wAlignment = PFA_CENTER;
    p.wNumbering = PFN_BULLET;
    p.dxOffset = 360;
    p.cTabCount = 2;
    p.rgxTabs[0] = 2000;
    p.rgxTabs[1] = 1000;
    EXPECT_EQ(SendMessageA(w, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&p)), 1);
    PARAFORMAT got{};
    got.cbSize = sizeof got;
    Select(w, 5, 5);
    SendMessageA(w, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&got));
    EXPECT_EQ(got.wAlignment, PFA_CENTER);
    EXPECT_EQ(got.wNumbering, PFN_BULLET);
    EXPECT_EQ(got.dxOffset, 360);
    ASSERT_EQ(got.cTabCount, 2);
    EXPECT_EQ(got.rgxTabs[0], 1000);
    // A wrong size is refused.
    got.cbSize = 100;
    EXPECT_EQ(SendMessageA(w, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&got)), 0);
}

TEST_F(RichEdit, StreamsStopWhereTheCallbackSays) {
    HWND w = Make();
    SetWindowTextA(w, "text");
    Cookie c;
    c.failWith = 7;
    EDITSTREAM s{reinterpret_cast<DWORD_PTR>(&c), 0, WriteCookie};
    EXPECT_EQ(SendMessageA(w, EM_STREAMOUT, SF_RTF, reinterpret_cast<LPARAM>(&s)), 0);
    EXPECT_EQ(s.dwError, 7u);
    // A stream in of part of a control replaces the selection only.
    Select(w, 1, 3);
    EXPECT_EQ(In(w, SF_TEXT | SFF_SELECTION, "XYZ"), 3);
    EXPECT_EQ(Text(w), "tXYZt");
}

TEST_F(RichEdit, OleInterfaceReportsNoObjects) {
    HWND w = Make();
    IRichEditOle *ole = nullptr;
    ASSERT_EQ(SendMessageA(w, EM_GETOLEINTERFACE, 0, reinterpret_cast<LPARAM>(&ole)), 1);
    ASSERT_TRUE(ole);
    EXPECT_EQ(ole->GetObjectCount(), 0);
    EXPECT_EQ(ole->GetLinkCount(), 0);
    REOBJECT o{};
    EXPECT_TRUE(FAILED(ole->GetObject(0, &o, REO_GETOBJ_ALL_INTERFACES)));
    EXPECT_TRUE(FAILED(ole->InsertObject(&o)));
    ole->Release();
}

// Bold text drawn through a format range covers more pixels than the same
// word drawn plain.
TEST_F(RichEdit, FormatRangeDrawsBoldHeavier) {
    HWND w = Make();
    SetWindowTextA(w, "Hello");
    HDC screen = GetDC(HWND());
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 200, 40);
    ReleaseDC(HWND(), screen);
    HGDIOBJ old = SelectObject(mem, bmp);
    auto dark = [&] {
        PatBlt(mem, 0, 0, 200, 40, WHITENESS);
        FORMATRANGE r{};
        r.hdc = r.hdcTarget = mem;
        r.rc = r.rcPage = RECT{0, 0, 200 * 15, 40 * 15};
        r.chrg = CHARRANGE{0, -1};
        EXPECT_EQ(SendMessageA(w, EM_FORMATRANGE, 1, reinterpret_cast<LPARAM>(&r)), 5);
        EXPECT_GT(r.rc.bottom, 0);
        EXPECT_LT(r.rc.bottom, 40 * 15);
        int n = 0;
        for (int y = 0; y < 40; y++)
            for (int x = 0; x < 200; x++)
                n += (GetPixel(mem, x, y) & 0xFF) < 128;
        return n;
    };
    const int plain = dark();
    Select(w, 0, 5);
    Effect(w, CFM_BOLD, CFE_BOLD);
    const int bold = dark();
    EXPECT_GT(plain, 0);
    EXPECT_GT(bold, plain);
    // Measuring into too short a page leaves text over.
    SetWindowTextA(w, "line one\r\nline two\r\nline three");
    FORMATRANGE r{};
    r.hdc = r.hdcTarget = mem;
    r.rc = r.rcPage = RECT{0, 0, 200 * 15, 20 * 15};
    r.chrg = CHARRANGE{0, -1};
    const LRESULT next = SendMessageA(w, EM_FORMATRANGE, 0, reinterpret_cast<LPARAM>(&r));
    EXPECT_GT(next, 0);
    EXPECT_LT(next, 30);
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
}

} // namespace
