// The process's limit of open files, which bounds the connections a service can hold.
#pragma once

#include <cstddef>

namespace vs {

// Raises the soft limit of open files as far as the process may (to the hard limit, and past
// it where the system allows this process to) and returns the soft limit then in force.
std::size_t raiseFileLimit();
// The connections a service may hold under a limit of `files` open files: what is left after
// a reserve for the listener, the store, the metrics and the program's own files.
std::size_t connectionsForFiles(std::size_t files);

}  // namespace vs
