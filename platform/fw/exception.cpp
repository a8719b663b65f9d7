#include "platform/fw/exception.h"

FW_IMPLEMENT_RUNTIME_CLASS(FwException, FwObject, 0xFFFF, FW_NOT_CREATABLE)
FW_IMPLEMENT_RUNTIME_CLASS(FwResourceException, FwException, 0xFFFF, FW_NOT_CREATABLE)
FW_IMPLEMENT_RUNTIME_CLASS(FwMemoryException, FwException, 0xFFFF, FW_NOT_CREATABLE)
FW_IMPLEMENT_RUNTIME_CLASS(FwUserException, FwException, 0xFFFF, FW_NOT_CREATABLE)
FW_IMPLEMENT_RUNTIME_CLASS(FwGenericException, FwException, 0xFFFF, FW_NOT_CREATABLE)

const char *FwException::What() const { return "exception"; }
const char *FwResourceException::What() const { return "resource not found"; }
const char *FwMemoryException::What() const { return "out of memory"; }
const char *FwUserException::What() const { return "refused"; }
const char *FwGenericException::What() const { return "operation failed"; }

void FwThrowResourceException() { throw FwResourceException(); }
void FwThrowMemoryException() { throw FwMemoryException(); }
void FwThrowUserException(int32_t cause) { throw FwUserException(cause); }
void FwThrowGenericException(int32_t cause) { throw FwGenericException(cause); }
