#pragma once

#include <QtGlobal>

// Asks for huge pages behind a large buffer about to be filled (only its whole 2 MB pages, only when it spans
// several): faulting in a fresh 100 MB buffer page by page costs more than filling it, especially on virtual
// machines. Changes nothing in the buffer's content; a no-op where the system offers no such advice.
void adviseHugePages(void* data, qsizetype size);
