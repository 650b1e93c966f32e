#pragma once
// The process that adopts what its programs leave behind (the application): a descendant
// whose parent ends comes back to it instead of going to the system, so that the end of a
// run, or of the application, still finds it; and the children it adopts this way are
// reaped as they end.

namespace velmora::Base {

// Once per process: makes it adopt its orphaned descendants (Piattaforma::adottaDiscendenti)
// and reaps, whenever a child of its ends, every one that no run waits for
// (FineGruppi::raccogliOrfani), on a thread of its own. A detached program started here
// (Piattaforma::stacca), whose status nobody reads, may be reaped by it too. False where
// the system adopts nothing (macOS), or the reaping could not be set up; then nothing was
// changed.
bool adottaOrfani();

} // namespace velmora::Base
