#include "documents/magazyn_open.h"

// Placeholder until the warehouse document editor is built: nothing opens.
bool OpenMagazynNewDoc(const MagazynNewDocRequest&) { return false; }
