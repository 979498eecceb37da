// The heap once a model is loaded.
#pragma once

// Gives the pages of every heap's free memory back to the system. The model is read on a
// thread of its own, whose heap keeps what the reading and the optimizer freed; the frames
// allocate on the main thread, from another heap, and never reuse it.
void ReturnFreedHeapMemory();
