// The protection-texts dialog: the three texts of a book (open, change,
// edit dialog) in password fields of at most RS_PASSWORD_SIZE characters.
// The store keeps only verifiers, so a text that is set shows as a
// placeholder and stays as it is unless the user types over it; a field
// emptied by the user clears its text.
#include <cstring>
#include <string>
#include <vector>

#include "platform/user/controls/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/messages.h"
#include "platform/user/window.h"
#include "vyback32/vyback32.h"

namespace {

constexpr int kFirstField = 101;
constexpr char kPlaceholder[] = "********";

// A dialog template in memory, built word by word (texts as 16-bit
// characters, each item on a 32-bit boundary).
class Template {
  public:
    Template(const char *caption, uint16_t count, int16_t cx, int16_t cy) {
        Long(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME);
        Long(0);
        words_.insert(words_.end(), {count, 0, 0, static_cast<uint16_t>(cx), static_cast<uint16_t>(cy), 0, 0});
        Text(caption);
    }
    void Item(uint16_t cls, uint32_t style, int16_t x, int16_t y, int16_t cx, int16_t cy, uint16_t id,
              const char *text) {
        if (words_.size() % 2)
            words_.push_back(0);
        Long(WS_CHILD | WS_VISIBLE | style);
        Long(0);
        words_.insert(words_.end(), {static_cast<uint16_t>(x), static_cast<uint16_t>(y), static_cast<uint16_t>(cx),
                                     static_cast<uint16_t>(cy), id, 0xFFFF, cls});
        Text(text);
        words_.push_back(0); // no creation data
    }
    LPCDLGTEMPLATEA Get() const { return reinterpret_cast<LPCDLGTEMPLATEA>(words_.data()); }

  private:
    void Long(uint32_t v) {
        words_.push_back(static_cast<uint16_t>(v));
        words_.push_back(static_cast<uint16_t>(v >> 16));
    }
    void Text(const char *text) {
        for (const char *p = text; *p; ++p)
            words_.push_back(static_cast<uint8_t>(*p));
        words_.push_back(0);
    }
    std::vector<uint16_t> words_;
};

constexpr uint16_t kButton = 0x80, kEdit = 0x81, kStatic = 0x82;

// The texts the running dialog edits (it is modal: one at a time per thread).
thread_local char (*t_texts)[RS_PASSWORD_SIZE + 1] = nullptr;

INT_PTR CALLBACK ProtectionProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        for (int i = 0; i < RS_PROTECT_COUNT; ++i) {
            SendDlgItemMessageA(dialog, kFirstField + i, EM_LIMITTEXT, RS_PASSWORD_SIZE, 0);
            const char *text = t_texts[i];
            SetDlgItemTextA(dialog, kFirstField + i, std::strcmp(text, RS_PROTECTION_KEPT) == 0 ? kPlaceholder : text);
            SendDlgItemMessageA(dialog, kFirstField + i, EM_SETMODIFY, FALSE, 0);
        }
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    if (LOWORD(wParam) != IDOK)
        return FALSE;
    for (int i = 0; i < RS_PROTECT_COUNT; ++i) {
        if (!SendDlgItemMessageA(dialog, kFirstField + i, EM_GETMODIFY, 0, 0))
            continue;
        char text[RS_PASSWORD_SIZE + 2] = "";
        if (GetDlgItemTextA(dialog, kFirstField + i, text, sizeof text) > RS_PASSWORD_SIZE)
            return TRUE; // (the field holds no more; a longer text is never cut)
        std::memcpy(t_texts[i], text, sizeof t_texts[i]);
    }
    EndDialog(dialog, IDOK);
    return TRUE;
}

} // namespace

INT_PTR RsProtectionTextsDialog(HWND owner, char texts[][RS_PASSWORD_SIZE + 1]) {
    if (!texts)
        return -1;
    static const char *const kLabels[RS_PROTECT_COUNT] = {
        "Password to &open the book:", "Password to &change entries:", "Password for the &edit dialog:"};
    Template t("Protection", 2 * RS_PROTECT_COUNT + 2, 200, 110);
    for (int i = 0; i < RS_PROTECT_COUNT; ++i) {
        auto y = static_cast<int16_t>(8 + 26 * i);
        t.Item(kStatic, SS_LEFT, 8, y, 184, 9, 0xFFFF, kLabels[i]);
        t.Item(kEdit, ES_PASSWORD | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 8, static_cast<int16_t>(y + 10), 184, 12,
               static_cast<uint16_t>(kFirstField + i), "");
    }
    t.Item(kButton, BS_DEFPUSHBUTTON | WS_TABSTOP, 84, 88, 50, 14, IDOK, "OK");
    t.Item(kButton, BS_PUSHBUTTON | WS_TABSTOP, 142, 88, 50, 14, IDCANCEL, "Cancel");
    auto *saved = t_texts;
    t_texts = texts;
    INT_PTR chosen = DialogBoxIndirectParamA(HINSTANCE(), t.Get(), owner, ProtectionProc, 0);
    t_texts = saved;
    return chosen;
}
