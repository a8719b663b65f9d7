// DosQueryCp: the one code page of the process (codepage.h).
#include "platform/pm/codepage.h"

KST_API APIRET DosQueryCp(ULONG cb, ULONG *arCP, ULONG *pcCP) {
    if (pcCP)
        *pcCP = 0;
    if (!arCP || !pcCP || cb < sizeof(ULONG))
        return ERROR_INVALID_PARAMETER;
    arCP[0] = kKstPmProcessCodePage;
    *pcCP = sizeof(ULONG);
    return NO_ERROR;
}
