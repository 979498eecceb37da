/*
 * Trims the heap once, then raises the threshold for later trimming.
 */
#include "viewer/loaded_heap.h"

#include <climits>

#include <malloc.h>

void SettleHeapForFrames()
{
    malloc_trim(0);
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
}
