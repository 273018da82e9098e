#pragma once

// Gives the allocator's free pages back to the system. glibc keeps what a large run freed
// (a run's reports, a schema set's grammars) in its heaps for later use, so without this the
// process stays as large as its largest moment. Does nothing under a sanitizer, whose
// allocator takes glibc's place.
namespace HeapRelease {

void giveBack();

} // namespace HeapRelease
