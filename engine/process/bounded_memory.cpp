#include "process/bounded_memory.h"

#include <malloc.h>

// Request threads each get a malloc arena of their own by default, and freed
// memory stays in them: the engine's footprint would grow with every large
// request and never shrink. One arena keeps every freed block where
// malloc_trim can hand it back (the top of a thread's own heap it cannot),
// and the engine does one large thing at a time anyway. Blocks of 256 KiB and
// up (statement files, snapshot replies) are mapped on their own and go back
// to the system the moment they are freed. The heap grows and shrinks in
// steps of 64 MiB: reading a large statement frees and takes back tens of
// megabytes of small blocks, and giving each step back to the system only to
// fault its pages in again made page faults a large share of an import; the
// whole heap top is handed back after each large request (HTTP shell).
void boundMemory()
{
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    mallopt(M_TRIM_THRESHOLD, 4 * 1024 * 1024);
    mallopt(M_TOP_PAD, 64 * 1024 * 1024);
}
