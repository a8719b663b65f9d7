// Links every library of the program into one executable, each one whole
// (not only the objects something here calls), so that a function defined
// twice across them fails the build. It then calls the one DeleteDocumentFile
// there is: for a file that does not exist it answers "not found".
#include "kestrane/dbcore/docfile/docfile.h"

int main() { return DeleteDocumentFile("no-such-document.ksr", true) == kDocFileNotFound ? 0 : 1; }
