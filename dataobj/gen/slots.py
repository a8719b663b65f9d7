# The driver vector's 130 slots: one row per slot.
#   name     entry name ("" = no name, slot stays empty)
#   export   X* export name or "" (none)
#   reach    h = by table handle, n = by driver number (loaded first),
#            u = by driver number (not loaded), - = not an X* call, s = special (written by hand)
#   retry    "" none, "h" table name, "p" path argument, "q" the text "Query"
#   restore  1-based argument of the X* call whose 32-bit value is restored before a retry (0 none)
#   prefix   what the driver receives before the caller's arguments: "" none,
#            "k" the kind, "ki" the kind and the library instance
#   params   the X* call's parameters after the handle or driver number:
#            (type, name) pairs
S = []
def slot(name, export, reach, retry, restore, prefix, params):
    S.append(dict(name=name, export=export, reach=reach, retry=retry, restore=restore, prefix=prefix, params=params))

A = 'DrvArg'
def args(n, t=A):
    return [(t, 'a%d' % i) for i in range(n)]
T = 'TableHandle *'
I = 'int32_t'
PI = 'int32_t *'
V = 'void *'
CV = 'const void *'
CS = 'const char *'

slot('InitDB', '', '-', '', 0, '', [])
slot('ExitDB', '', '-', '', 0, '', [('HMODULE', 'resourceLibrary')])
slot('ExecEnd', 'XExecEnd', 's', '', 0, '', [])
slot('OpenTable', 'XOpenTable', 's', 'p', 0, '', [(V, 'connection'), (CS, 'path'), ('TableHandle **', 'table'), ('OpenOptions *', 'options')])
slot('CreateTable', 'XCreateTable', 's', 'p', 0, '', [(V, 'connection'), (CS, 'path'), (I, 'fieldCount'), ('const FieldDescriptor *', 'fields'), ('TableHandle **', 'table'), ('OpenOptions *', 'options')])
slot('CloseTable', 'XCloseTable', 'h', '', 0, '', [])
slot('DeleteTable', 'XDeleteTable', 'h', '', 0, '', [])
slot('RenameTable', 'XRenameTable', 'h', '', 0, '', [(CS, 'newName')])
slot('MakeSelect', 'XMakeSelect', 'n', '', 0, '', args(7))
slot('AlterTable', 'XAlterTable', 's', 'h', 0, '', [(I, 'count'), ('FieldDescriptor *', 'descriptions')])
slot('ReadRecord', 'XReadRecord', 'h', 'h', 2, '', [(PI, 'count'), (CV, 'recordIds'), ('uint32_t', 'room'), (V, 'buffer'), (I, 'flag')])
slot('ReadFirst', 'XReadFirst', 'h', 'h', 3, '', [(A, 'index'), (PI, 'count'), ('uint32_t', 'room'), (V, 'buffer')])
slot('ReadLast', 'XReadLast', 'h', 'h', 3, '', [(A, 'index'), (PI, 'count'), ('uint32_t', 'room'), (V, 'buffer')])
slot('ReadNext', 'XReadNext', 'h', 'h', 5, '', [(A, 'index'), (CV, 'key'), (CV, 'lastRecordId'), (PI, 'count'), ('uint32_t', 'room'), (V, 'buffer')])
slot('ReadPrev', 'XReadPrev', 'h', 'h', 5, '', [(A, 'index'), (CV, 'key'), (CV, 'lastRecordId'), (PI, 'count'), ('uint32_t', 'room'), (V, 'buffer')])
slot('Search', 'XSearch', 'h', 'h', 5, '', [(V, 'search'), (CV, 'key'), (I, 'mode'), (PI, 'count'), ('uint32_t', 'room'), (V, 'buffer')])
slot('SearchNext', 'XSearchNext', 'h', 'h', 7, '', [(V, 'search'), (CV, 'key'), (CV, 'lastKey'), (CV, 'lastRecordId'), (I, 'mode'), (PI, 'count'), ('uint32_t', 'room'), (V, 'buffer')])
slot('DeleteRecord', 'XDeleteRecord', 'h', 'h', 0, '', [(I, 'count'), (CV, 'recordIds')])
slot('ModifyRecord', 'XModifyRecord', 'h', 'h', 0, '', [(V, 'buffer'), (I, 'flag')])
slot('InsertRecord', 'XInsertRecord', 'h', 'h', 0, '', [(V, 'buffer'), (I, 'flag')])
slot('Index', 'XIndex', 's', 'h', 0, '', [(V, 'key'), (V, 'indexOut'), (I, 'option1'), (I, 'option2')])
slot('ReadMemo', 'XReadMemo', 'h', 'h', 5, '', [(CV, 'recordId'), (I, 'field'), ('uint32_t *', 'reference'), ('uint32_t *', 'room'), (V, 'block'), ('uint32_t *', 'length'), ('uint32_t *', 'info')])
slot('WriteMemo', 'XWriteMemo', 'h', 'h', 0, '', [(CV, 'recordId'), (I, 'field'), ('uint32_t *', 'reference'), (CV, 'data'), ('uint32_t', 'length')])
slot('', '', '-', '', 0, '', [])
slot('', '', '-', '', 0, '', [])
slot('', '', '-', '', 0, '', [])
slot('DBLogin', 'XDBLogin', 's', '', 0, '', [(CS, 'user'), (CS, 'password'), (CS, 'source'), (CS, 'connectionName'), ('void **', 'login')])
slot('DBLogout', 'XDBLogout', 'n', '', 0, '', [(V, 'login')])
slot('GetTables', 'XGetTables', 'n', '', 0, '', args(3))
slot('UnlockRecord', 'XUnlockRecord', 'h', 'h', 0, '', [])
slot('ChkFldName', 'XChkFldName', 's', '', 0, 'k', [(A, 'a'), (I, 'convert'), ('char *', 'name'), (A, 'd'), (A, 'e')])
slot('RecordCount', 'XRecordCount', 'h', 'h', 0, '', [(PI, 'count'), (I, 'mayCount')])
slot('GetIndexes', 'XGetIndexes', 'h', 'h', 0, '', args(1))
slot('WriteSequence', 'XWriteSequence', 'h', 'h', 0, '', args(7))
slot('ReadSequence', 'XReadSequence', 'h', 'h', 0, '', args(7))
slot('GetSequence', 'XGetSequence', 'h', 'h', 0, '', args(2))
slot('DeleteSequence', 'XDeleteSequence', 'h', 'h', 0, '', args(1))
slot('FieldSequence', 'XFieldSequence', 'h', 'h', 0, '', args(2))
slot('CompactTable', 'XCompactTable', 'h', 'h', 0, '', [])
slot('SearchIdx', 'XSearchIdx', 'h', 'h', 5, '', [(A, 'index'), (CV, 'key'), (I, 'mode'), (PI, 'count'), (V, 'buffer')])
slot('SearchNextIdx', 'XSearchNextIdx', 'h', 'h', 7, '', [(A, 'index'), (CV, 'key'), (CV, 'lastKey'), (CV, 'lastRecordId'), (I, 'mode'), (PI, 'count'), (V, 'buffer')])
slot('IsLocal', 'XIsLocal', 'h', '', 0, '', [])
slot('CreateKeyTable', 'XCreateKeyTable', 's', 'p', 0, '', [(CS, 'path'), (A, 'b'), ('TableHandle **', 'table'), (A, 'c'), ('OpenOptions *', 'options'), (A, 'd')])
slot('DeleteIndex', 'XDeleteIndex', 'h', 'h', 0, '', [(V, 'index')])
slot('GetCategories', 'XGetCategories', 'n', '', 0, '', args(3))
slot('GetCurrentCat', 'XGetCurrentCat', 'n', '', 0, '', args(3))
slot('OpenCategory', 'XOpenCategory', 'n', '', 0, '', [(V, 'login'), (I, 'flag'), (CS, 'category')])
slot('IsKeyField', 'XIsKeyField', 's', '', 0, '', [(I, 'field')])
slot('IsSameTable', 'XIsSameTable', 's', '', 0, '', [(T, 'other')])
slot('CmpFldNm', 'XCmpFldNm', 's', '', 0, 'k', [(A, 'b'), (CS, 'name1'), (CS, 'name2')])
slot('FldNmConvert', 'XFldNmConvert', 's', '', 0, 'k', [(A, 'b'), ('char *', 'name')])
slot('List', 'XList', 'h', 'h', 4, '', [(V, 'index'), (CV, 'limit'), (PI, 'count'), (V, 'items')])
slot('ListNext', 'XListNext', 'h', 'h', 5, '', [(V, 'index'), (CV, 'limit'), (CV, 'last'), (PI, 'count'), (V, 'items')])
slot('SetTableProperty', 'XSetTableProperty', 'h', '', 0, '', [(I, 'property'), (I, 'value')])
slot('EXPRTOSQL', 'XExprToSQL', 'n', '', 0, '', args(8))
slot('GetExtIdx', 'XGetExtIdx', 'h', 'h', 0, '', args(3))
slot('SetExtIdx', 'XSetExtIdx', 'h', 'h', 0, '', args(1))
slot('SetPassword', 'XSetPassword', 'h', 'h', 0, '', args(3))
slot('GetPassword', 'XGetPassword', 'h', 'h', 0, '', args(2))
slot('OpenSelect', 'XOpenSelect', 's', 'q', 0, '', [(V, 'connection'), (CS, 'text'), ('TableHandle **', 'select'), ('OpenOptions *', 'options'), (T, 'table'), (I, 'readOnly')])
slot('CloseSelect', 'XCloseSelect', 'h', '', 0, '', [])
slot('ReadSelect', 'XReadSelect', 'h', '', 0, '', [('uint32_t', 'recordSize'), (V, 'buffer'), (PI, 'end')])
slot('CopyTable', 'XCopyTable', 'h', 'h', 0, '', args(1))
slot('BeginInsert', 'XBeginInsert', 'h', 'h', 0, '', [])
slot('EndInsert', 'XEndInsert', 'h', 'h', 0, '', [])
slot('CreateQuery', 'XCreateQuery', 'h', '', 0, '', args(5))
slot('ReadCache', 'XReadCache', 'h', '', 0, '', args(1))
slot('CloseCache', 'XCloseCache', 'h', '', 0, '', [])
slot('SearchCount', 'XSearchCount', 'h', 'h', 0, '', [(V, 'search'), (PI, 'count'), (I, 'mayCount')])
slot('ExtCreate', 'XExtCreate', 'h', '', 0, '', args(4))
slot('ExtAddExpr', 'XExtAddExpr', 'h', '', 0, '', args(2))
slot('ExtAddJoin', 'XExtAddJoin', 'h', '', 0, '', args(5))
slot('ExtJoinTrue', 'XExtJoinTrue', 'h', '', 0, '', args(1))
slot('ExtCombine', 'XExtCombine', 'h', '', 0, '', args(2))
slot('', '', '-', '', 0, '', [])
slot('Flush', 'XFlush', 'h', '', 0, '', [(I, 'mode')])
slot('Hold', 'XHold', 'h', '', 0, '', [(I, 'mode')])
slot('RelativeRead', 'XRelativeRead', 'h', 'h', 6, '', [(A, 'a1'), (A, 'a2'), (A, 'a3'), (A, 'a4'), (PI, 'count'), (A, 'a6'), (A, 'a7')])
slot('GetSecondaryIndexes', 'XGetSecondaryIndexes', 'h', '', 0, '', args(2))
slot('GetSecondaryIndexInfo', 'XGetSecondaryIndexInfo', 'h', '', 0, '', args(3))
slot('GetServers', 'XGetServers', 'n', '', 0, 'ki', args(2))
slot('GetSpecialCategories', 'XGetSpecialCategories', 'n', '', 0, 'k', args(3))
slot('GetCategoryInfo', 'XGetCategoryInfo', 'n', '', 0, '', args(6))
slot('Configure', 'XConfigure', 'n', '', 0, 'ki', args(2))
slot('OpenSpecialCategory', 'XOpenSpecialCategory', 'n', '', 0, 'k', args(4))
slot('CategoryShortToLong', 'XCategoryShortToLong', 'n', '', 0, '', args(4))
slot('RecIdSz', 'XRecIdSize', 's', '', 0, '', [('uint32_t *', 'size')])
slot('RecordSize', 'XRecordSize', 's', '', 0, '', [('uint32_t *', 'size')])
slot('FieldList', 'XFieldList', 's', '', 0, '', [(PI, 'count'), ('FieldDescriptor **', 'fields')])
slot('GetCaseSensitivity', 'XGetCaseSensitivity', 's', '', 0, '', [(PI, 'flag')])
slot('IsFieldTypeModifiable', 'XIsFieldTypeModifiable', 's', '', 0, '', args(3))
slot('GetTableProperty', 'XGetTableProperty', 'h', '', 0, '', [(I, 'property'), (PI, 'value')])
slot('RefreshPKState', 'XRefreshPKState', 's', '', 0, 'k', [])
slot('ExtAddGroupBy', 'XExtAddGroupBy', 'h', '', 0, '', args(4))
slot('ExtAddSummary', 'XExtAddSummary', 'h', '', 0, '', args(4))
slot('ValidateCursorState', 'XValidateCursorState', 'h', '', 0, '', args(2))
slot('ResetCursor', 'XResetCursor', 'h', '', 0, '', args(2))
slot('StoreCursorState', 'XStoreCursorState', 'h', '', 0, '', args(3))
slot('LockCursor', 'XLockCursor', 'h', '', 0, '', args(1))
slot('FindIndex', 'XFindIndex', 'h', '', 0, '', args(2))
slot('GetIdxDataFromRecord', 'XGetIdxDataFromRecord', 'h', '', 0, '', args(6))
slot('GetRowForm', 'XGetRowForm', 'h', '', 0, '', args(2))
slot('GetFormInfo', 'XGetFormInfo', 'h', '', 0, '', args(2))
slot('DirectInit', 'XDirectInit', 'h', '', 0, '', args(1))
slot('DirectClose', 'XDirectClose', 'h', '', 0, '', args(1))
slot('DirectInc', 'XDirectInc', 'h', '', 0, '', args(3))
slot('DirectConvFld', 'XDirectConvFld', 'h', '', 0, '', args(7))
slot('GetPKProperty', 'XGetPKProperty', 'n', '', 0, 'k', [(A, 'login'), (I, 'property'), (PI, 'value')])
slot('ReadDirect', '', '-', '', 0, '', [(PI, 'count'), (CV, 'recordIds'), ('uint32_t', 'room'), (V, 'buffer'), (I, 'flag')])
slot('GetConnectionInfoByID', 'XGetConnectionInfoByID', 'n', '', 0, 'k', args(5))
slot('GetConnectionID', 'XGetConnectionID', 'n', '', 0, '', args(3))
slot('SeqSearchStart', 'XSeqSearchStart', 'h', 'h', 0, '', args(7))
slot('SeqReadStart', 'XSeqReadStart', 'h', 'h', 0, '', args(5))
slot('SeqReadMore', 'XSeqReadMore', 'h', 'h', 0, '', args(4))
slot('SeqClose', 'XSeqClose', 'h', 'h', 0, '', args(1))
slot('SeqSearchIdx', 'XSeqSearchIdx', 'h', 'h', 0, '', args(5))
slot('SeqMoreIdx', 'XSeqMoreIdx', 'h', 'h', 0, '', args(4))
slot('GetFieldProperty', 'XGetFieldProperty', 'h', '', 0, '', args(3))
slot('GetRecordProperty', 'XGetRecordProperty', 'h', '', 0, '', args(3))
slot('ReadSelectRecord', 'XReadSelectRecord', 'h', 'h', 2, '', [(PI, 'count'), (CV, 'recordIds'), ('uint32_t', 'room'), (V, 'buffer'), (I, 'lockOption')])
slot('UnlockSelectRecord', 'XUnlockSelectRecord', 'h', 'h', 0, '', [])
slot('InsertSelectRecord', 'XInsertSelectRecord', 'h', 'h', 0, '', [(V, 'buffer'), (I, 'option')])
slot('ModifySelectRecord', 'XModifySelectRecord', 'h', 'h', 0, '', [(V, 'buffer'), (I, 'option')])
slot('DeleteSelectRecord', 'XDeleteSelectRecord', 'h', 'h', 0, '', [(I, 'count'), (CV, 'recordIds')])
slot('ReadSelectMemo', 'XReadSelectMemo', 'h', 'h', 5, '', [(CV, 'recordId'), (I, 'field'), ('uint32_t *', 'reference'), ('uint32_t *', 'room'), (V, 'block'), ('uint32_t *', 'length'), ('uint32_t *', 'info')])
slot('WriteSelectMemo', 'XWriteSelectMemo', 'h', 'h', 0, '', [(CV, 'recordId'), (I, 'field'), ('uint32_t *', 'reference'), (CV, 'data'), ('uint32_t', 'length')])
slot('GetSpecialCurrentCat', 'XGetSpecialCurrentCat', 'n', '', 0, '', args(3))
slot('GetConnectionProperty', 'XGetConnectionProperty', 'u', '', 0, '', args(3))
slot('SetConnectionProperty', 'XSetConnectionProperty', 'u', '', 0, '', args(3))
slot('Transaction', 'XTransaction', 'u', '', 0, '', args(2))
assert len(S) == 130, len(S)

# How the special (hand-written) exports reach their driver: the driver's
# first argument is the table handle (h), nothing (-), or the arguments
# after the driver number (n).
_VIA = {'ExecEnd': '-', 'OpenTable': 'n', 'CreateTable': 'n', 'AlterTable': 'hh', 'Index': 'h',
        'DBLogin': 'n', 'ChkFldName': 'n', 'CreateKeyTable': 'n', 'IsKeyField': 'h', 'IsSameTable': 'h',
        'CmpFldNm': 'n', 'FldNmConvert': 'n', 'OpenSelect': 'n', 'RecIdSz': 'h', 'RecordSize': 'h',
        'FieldList': 'h', 'GetCaseSensitivity': 'h', 'IsFieldTypeModifiable': 'n', 'RefreshPKState': 'n',
        'ReadDirect': 'h'}
# Arguments the driver receives after the caller's.
_SUFFIX = {'OpenTable': [('HMODULE', 'libraryInstance')], 'CreateTable': [('HMODULE', 'libraryInstance')],
           'DBLogin': [('DriverInfo *', 'info'), ('HMODULE', 'libraryInstance')]}
_PREFIX = {'DBLogin': 'k'}
for s in S:
    r = s['reach']
    s['via'] = _VIA.get(s['name'], {'h': 'h', 'n': 'n', 'u': 'n', '-': '-'}[r] if r != 's' else None)
    s['suffix'] = _SUFFIX.get(s['name'], [])
    if s['name'] in _PREFIX:
        s['prefix'] = _PREFIX[s['name']]
    assert s['via'] is not None, s['name']

def driver_params(s):
    """The driver entry's parameter list as (type, name) pairs."""
    p = []
    if s['via'] == 'h':
        p.append(('TableHandle *', 'table'))
    elif s['via'] == 'hh':
        p.append(('TableHandle **', 'table'))
    if 'k' in s['prefix']:
        p.append(('int32_t', 'kind'))
    if 'i' in s['prefix']:
        p.append(('HMODULE', 'libraryInstance'))
    return p + s['params'] + s['suffix']
