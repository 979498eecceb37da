// The heap once a model is loaded.
#pragma once

// Gives the pages of every heap's free memory back to the system. The model is read on a
// thread of its own, whose heap keeps what the reading and the optimizer freed; the frames
// allocate on the main thread, from another heap, and never reuse it. From then on, what
// a frame frees at the end of the heap stays for the next frame: every frame takes it again
// (llvmpipe takes and frees its bins every frame, in proportion to the triangles drawn), and
// giving it back only to map it again costs two system calls and a page fault a page
// (docs/performance.md has the figures).
void SettleHeapForFrames();
