// The record store's ordinal table.
#include "platform/kernel/module.h"
#include "vyback32/vyback32.h"

#define RS_ORDINAL(n, name)                                                                                            \
    { n, #name, reinterpret_cast<void *>(&name) }

KST_MODULE_ORDINALS(RS_ORDINAL(1106, RsFlushFile), RS_ORDINAL(1129, RsEndFileUpdate),
                    RS_ORDINAL(1130, RsBeginFileUpdate), RS_ORDINAL(1141, RsOpenTable), RS_ORDINAL(1142, RsCloseTable),
                    RS_ORDINAL(1143, RsCreateTable), RS_ORDINAL(1160, RsGetTableFile), RS_ORDINAL(1168, RsNewRecord),
                    RS_ORDINAL(1169, RsFetchRecord), RS_ORDINAL(1170, RsReleaseRecord), RS_ORDINAL(1171, RsWriteRecord),
                    RS_ORDINAL(1172, RsLockRecord), RS_ORDINAL(1177, RsGetRecordTable), RS_ORDINAL(1178, RsFindRecord),
                    RS_ORDINAL(1180, RsDeleteRecord), RS_ORDINAL(1181, RsAddRecordRef), RS_ORDINAL(1201, RsGetField),
                    RS_ORDINAL(1202, RsSetField), RS_ORDINAL(1203, RsGetFieldSize), RS_ORDINAL(1204, RsDefineFields),
                    RS_ORDINAL(1206, RsGetFieldType), RS_ORDINAL(1210, RsCompareIds), RS_ORDINAL(1219, RsCountRecords),
                    RS_ORDINAL(1246, RsGetFileLevel), RS_ORDINAL(8014, RsGetStorageMode),
                    RS_ORDINAL(4300, RsSetFileNameText), RS_ORDINAL(4301, RsGetFileFullName),
                    RS_ORDINAL(4305, RsGetNamePart), RS_ORDINAL(4307, RsSetNamePart),
                    RS_ORDINAL(4204, RsPlatformFileExists), RS_ORDINAL(4203, RsDeletePlatformFile),
                    RS_ORDINAL(4205, RsMovePlatformFile), RS_ORDINAL(5005, RsGetRecordStorage),
                    RS_ORDINAL(5006, RsCloseRecordStorage), RS_ORDINAL(5000, RsGetTsyControl),
                    RS_ORDINAL(4310, RsEndTsyControl), RS_ORDINAL(2116, RsAdmitThread),
                    RS_ORDINAL(2117, RsReleaseThread), RS_ORDINAL(8351, RsPostAndSuspend),
                    RS_ORDINAL(8350, RsResumeThread), RS_ORDINAL(1174, RsGetRecordNumber));
