// Writing the user's settings back (the user set-up dialog's OK): the profile
// values and the folders; the dial texts kept in the book's "__USERSETUP"
// record; and the groupware product's data folder.
#include <cstring>
#include <string>

#include "alm32b/globals.h"
#include "alm32b/shell.h"
#include "book/tables/tables_private.h"
#include "book/tables/usersetup_private.h"
#include "platform/base/lstr.h"
#include "platform/kernel/registry.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr uint32_t kFieldPreNumber = 8, kFieldPostNumber = 9, kFieldDialFlag = 10;
constexpr uint32_t kFolderAlmFiles = 0, kFolderLayouts = 2, kFolderGlyphbars = 5;
constexpr UINT kFolderValues = 27110;
constexpr char kVelumKey[] = "Software\\Zorva\\Velum\\4.0";
constexpr uint32_t kPathSize = BOOK_FOLDER_SIZE;

// The record of "__USERSETUP", or null (a new one when create is set and
// the table has none).
MEMREC *FirstRecord(MEMTABLE *table, bool create) {
    MEMREC *r = table ? RsFetchRecord(table, 0, RS_FETCH_FIRST) : nullptr;
    if (r == RS_FAILED_RECORD)
        return nullptr;
    if (!r && create)
        r = RsNewRecord(table);
    return r == RS_FAILED_RECORD ? nullptr : r;
}

void CopyField(MEMREC *r, uint32_t field, LPSTR out, uint32_t size) {
    out[0] = 0;
    auto *text = r ? static_cast<const char *>(RsGetField(r, field)) : nullptr;
    int32_t n = text ? RsGetFieldSize(r, field) : 0;
    if (text && n > 0)
        lstrcpynA(out, text, static_cast<int>(std::min<uint32_t>(size, static_cast<uint32_t>(n) + 1)));
}

} // namespace

// The profile writes report nothing back (a failed write leaves its error
// pending in the portability layer); each raises the profile-changed event.
int32_t UserSetup_WriteProfileSettings(HWND window) {
    PBOOKINST inst = TablesInstance(window);
    if (!inst)
        return 0;
    const USERSETTINGS &u = inst->user;
    LPCSTR key = UserSetupKey();
    auto number = [&](LPCSTR value, int32_t n) { BookWriteProfileInt(window, key, value, n, PL_STORE_USER); };
    auto text = [&](LPCSTR value, LPCSTR t) { BookWriteProfileString(window, key, value, t, PL_STORE_USER); };
    number("CreateBackup", u.createBackup);
    // The saving of a read-only book is not the user's to choose.
    if (!(inst->hFile && RsIsFileReadOnly(inst->hFile))) {
        number("SaveRadioButtons", u.saveMode);
        number("SaveMinutes", u.saveMinutes);
        number("ConfirmSave", u.confirmSave);
    }
    number("MissedAlarms", u.missedAlarms);
    text("OpenFile", u.openFile);
    text("Favourite Alarm Tune", u.alarmTune);
    number("Cursor State", u.cursorState);
    number("ClockTodaysDate", u.clockTodaysDate);
    number("AnimatedPageTurn", u.animatedPageTurn);
    number("Mute Almerind Sounds", u.muteSounds);
    return 1;
}

int32_t UserSetup_WritePathSettings(HWND window) {
    PBOOKINST inst = TablesInstance(window);
    if (!inst)
        return 0;
    for (uint32_t folder : {kFolderAlmFiles, kFolderLayouts, kFolderBackups, kFolderGlyphbars}) {
        LPSTR value = BookLoadString(g.hResources, kFolderValues + folder);
        if (!value)
            return 0;
        BookWriteProfileString(window, UserSetupPathsKey(), value, inst->user.folders[folder], PL_STORE_USER);
        BookFreeString(value);
    }
    return 1;
}

int32_t UserSetup_GetCreditCardDialModifiers(HWND window, LPSTR prefix, LPSTR suffix, int32_t *flag) {
    PBOOKINST inst = TablesInstance(window);
    MEMTABLE *table = inst ? inst->tables.userSetup : nullptr;
    prefix[0] = suffix[0] = 0;
    *flag = 1;
    if (!table)
        return 1;
    MEMREC *r = FirstRecord(table, false);
    if (!r)
        return 1;
    CopyField(r, kFieldPreNumber, prefix, kPathSize);
    CopyField(r, kFieldPostNumber, suffix, kPathSize);
    int32_t stored = 0;
    if (RsGetField(r, kFieldDialFlag) && RsGetFieldSize(r, kFieldDialFlag) == static_cast<int32_t>(sizeof stored)) {
        std::memcpy(&stored, RsGetField(r, kFieldDialFlag), sizeof stored);
        *flag = stored;
    }
    RsReleaseRecord(r, 0);
    return 1;
}

int32_t UserSetup_SetCreditCardDialModifiers(HWND window, LPCSTR prefix, LPCSTR suffix, int32_t flag) {
    PBOOKINST inst = TablesInstance(window);
    MEMTABLE *table = inst ? inst->tables.userSetup : nullptr;
    MEMREC *r = FirstRecord(table, true);
    if (!r)
        return 0;
    int32_t value = flag ? 1 : 0; // one value of the field's type (a 32-bit flag)
    bool ok = (RsIsRecordStored(r) ? RsLockRecord(r) == 1 : true) && RsSetField(r, kFieldPreNumber, prefix, -1) &&
              RsSetField(r, kFieldPostNumber, suffix, -1) && RsSetField(r, kFieldDialFlag, &value, 1) &&
              RsWriteRecord(r);
    if (!ok && RsIsRecordStored(r))
        RsUnlockRecord(r);
    RsReleaseRecord(r, 0);
    return ok ? 1 : 0;
}

int32_t GetVelumDataPathFromRegistry(LPSTR buffer) {
    buffer[0] = 0;
    int32_t n =
        PlReadSettingRoot(HKEY_LOCAL_MACHINE, kVelumKey, "DataPath", "", buffer, kPathSize, nullptr, PL_STORE_MACHINE);
    if (n <= 0 || !buffer[0])
        return 0;
    size_t length = std::strlen(buffer);
    while (length > 1 && (buffer[length - 1] == '\\' || buffer[length - 1] == '/'))
        buffer[--length] = 0;
    return 1;
}
