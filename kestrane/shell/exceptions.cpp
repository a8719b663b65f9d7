#include "kestrane/shell/exceptions.h"

FW_IMPLEMENT_RUNTIME_CLASS(ABoundaryException, FwException, 1, FW_NOT_CREATABLE)
FW_IMPLEMENT_RUNTIME_CLASS(AWindowsException, FwException, 1, FW_NOT_CREATABLE)

const char *ABoundaryException::What() const { return "boundary exceeded"; }
const char *AWindowsException::What() const { return "platform call failed"; }

void ThrowBoundaryException() { throw ABoundaryException(); }
