// A code module whose only content is the resources it carries
// (../data/restmod.rc, compiled into it at build time).
#include "platform/kernel/module.h"

KST_API int RestmodMarker(void) { return 1; }
