/*
 * Shrinks a buffer to the 2 MB boundaries inside it and advises the kernel to back that range with
 * huge pages.
 */
#include "models/huge_pages.h"

#include <sys/mman.h>

void adviseHugePages(void* data, qsizetype size) {
#ifdef MADV_HUGEPAGE
    constexpr quintptr kHugePage = quintptr(2) << 20;
    if (!data || size < qsizetype(4 * kHugePage))
        return;
    // Start rounds up and end rounds down, so memory shared with neighbouring data is left out.
    const quintptr start = (quintptr(data) + kHugePage - 1) & ~(kHugePage - 1);
    const quintptr end = (quintptr(data) + quintptr(size)) & ~(kHugePage - 1);
    if (end > start)
        ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#else
    Q_UNUSED(data);
    Q_UNUSED(size);
#endif
}
