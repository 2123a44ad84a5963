// Atomic whole-file replacement and the clean-up of what an interrupted one leaves behind.
// A write goes to a temporary file next to the target, "<name>.tmp-XXXXXX", held under an
// exclusive lock while it is written, flushed to disk and renamed over the target. A writer
// killed mid-write leaves its temporary file; the clean-up at start removes those no live
// writer holds. POSIX calls only.
#pragma once

#include <cstddef>
#include <string>

namespace ve {

// Replaces the file at `path` with `size` bytes from `data`; false when any step fails (the
// old file, if any, is then left as it was and no temporary file stays behind).
bool writeFileAtomically(const std::string& path, const void* data, std::size_t size);

// True for a name of the temporary files writeFileAtomically makes.
bool isAtomicWriteTemporaryName(const std::string& name);

// Removes the temporary files left in `directory` (not below it) by interrupted writes,
// skipping any that a writer still holds; returns how many were removed.
int removeStaleTemporaryFiles(const std::string& directory);

}  // namespace ve
