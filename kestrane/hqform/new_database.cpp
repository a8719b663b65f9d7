// File > New database (see new_database.h).
#include "kestrane/hqform/new_database.h"

#include <cstring>
#include <vector>

#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/join_host.h"
#include "kestrane/dbcore/join_open.h"
#include "kestrane/dialogs/modal_state.h"
#include "kestrane/hqform/field_definition.h"
#include "kestrane/hqform/template_fields.h"
#include "kestrane/hqform/template_list.h"
#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/messages.h"
#include "kestrane/winmgr/docopen.h"
#include "kestrane/winmgr/helpers.h"
#include "platform/kernel/file.h"
#include "platform/user/commdlg.h"
#include "zvsqry01/xapi.h"

namespace {

constexpr uint32_t kDbaseKind = 7;
constexpr int32_t kMsgTableExists = 32889;
constexpr char kFilter[] = "DBF Tables (*.dbf)\0*.dbf\0";
constexpr char kPlaceholderField[] = "FIELD1";
constexpr int32_t kPlaceholderWidth = 10;

// The table file with one field, so that the driver can open it.
bool MakeFile(const char *path, int32_t driver) {
    FieldDescriptor field{};
    std::strncpy(field.name, kPlaceholderField, sizeof field.name - 1);
    field.type = kFieldText;
    field.width = kPlaceholderWidth;
    OpenOptions options{};
    TableHandle *table = nullptr;
    const int32_t status = XCreateTable(driver, nullptr, path, 1, &field, &table, &options);
    if (status != 0 || !table) {
        ShowMessageById(IDS_DB_ERROR, MB_ICONSTOP, status);
        return false;
    }
    XCloseTable(table);
    return true;
}

} // namespace

int32_t CreateDatabaseTable(const char *path, int32_t templateNumber) {
    const int32_t driver = FindDriverByType(kDbaseKind);
    if (!path || !*path || driver < 0 || !MakeFile(path, driver))
        return 0;
    AJoin *join = CreateDocumentJoin("", 0);
    const TableID table = join ? JoinAddTableDefinition(join, path, "", driver, kDbaseKind, nullptr, 0) : 0;
    AJoin *clone = nullptr;
    if (table && JoinOpenTable(join, table, 0, nullptr) == 0)
        clone = JoinClone(join, 1, 0);
    if (!clone) {
        HandleEmergencyMessages(3);
        if (join)
            JoinFree(join, 1);
        DeleteFileA(path);
        return 0;
    }
    // The first fields are the chosen template's; the dialog shows it chosen.
    HGLOBAL list{};
    ATemplateEntry *head = nullptr;
    if (ReadTemplateList(&list, &head) == 1)
        if (const ATemplateEntry *entry = TemplateAt(head, templateNumber > 0 ? templateNumber - 1 : 0))
            AddTemplateFields(clone, table, entry);
    FreeTemplateList(&list, &head);
    char templateText[kTemplateTextRoom] = {};
    FieldID field = 0;
    std::vector<std::pair<FieldID, FieldID>> moved;
    const FieldID result = RunFieldDefinitionDialogOn(clone, &field, table, kFieldDefNewDatabase, nullptr,
                                                      templateNumber > 0 ? templateNumber : 1, templateText, &moved);
    if (!result) {
        JoinFree(clone, 1);
        JoinFree(join, 1);
        DeleteFileA(path);
        return 0;
    }
    const int32_t failures = ApplyFieldDefinitions(join, clone, moved);
    JoinFree(join, 1);
    return failures == 0 ? 1 : 0;
}

void NewDatabaseCommand(int32_t templateNumber) {
    char path[MAX_PATH + 1] = {};
    OPENFILENAMEA file{};
    file.lStructSize = sizeof file;
    file.hwndOwner = GetMessageParentWindow();
    file.lpstrFilter = kFilter;
    file.lpstrFile = path;
    file.nMaxFile = sizeof path;
    file.lpstrDefExt = "dbf";
    file.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;
    if (!RunSaveFileDialog(&file))
        return;
    // A table that exists already is never overwritten here.
    if (GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES) {
        ShowMessageById(kMsgTableExists, MB_ICONEXCLAMATION, path);
        return;
    }
    if (CreateDatabaseTable(path, templateNumber))
        OpenDocumentFile(path);
}
