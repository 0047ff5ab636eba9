#pragma once
// How the shells' memory treats the large buffers of big requests.

namespace orlumi::desktop {

/// Keeps large freed buffers in the process for the next request. By default
/// the C library maps every block above 32 MiB afresh and hands it back on
/// free, so a request carrying a note of a hundred megabytes faults in every
/// page of every buffer again (a page fault costs microseconds on a virtual
/// machine), and its cost grows faster than the note. Blocks up to 1 GiB now
/// come from the heap, which keeps up to 1 GiB of freed memory: once a note
/// of that size has been handled, the process holds on to that much. Called
/// once at start-up, before other threads run.
void reuse_large_buffers();

}  // namespace orlumi::desktop
