#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>

#include "files/RegularFile.h"

namespace varnow::platform {

// How long a pipe may take to give what it holds: a password manager behind `<(...)` answers
// in seconds; a named pipe nobody writes to never does.
inline constexpr std::chrono::seconds kLongestPipeWait{30};

// Reads at most `limit` bytes from a regular file or a pipe (a named one, or `<(...)`), without
// ever blocking: the file is opened without waiting for a writer, and a pipe that has not ended
// within `wait` is given up. A device, a socket or a folder is refused. The bytes past `limit`
// are left unread; the caller decides whether that is too many.
UserFile ReadFileOrPipe(const std::filesystem::path& path, std::size_t limit,
                        std::chrono::milliseconds wait = kLongestPipeWait);

}  // namespace varnow::platform
