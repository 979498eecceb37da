#include "viewer/loaded_heap.h"

#include <malloc.h>

void ReturnFreedHeapMemory()
{
    malloc_trim(0);
}
