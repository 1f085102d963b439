#pragma once

namespace varnow::platform {

// Keeps the secrets a run holds (passwords, Wi-Fi keys, private keys) out of core files: the
// process writes none (RLIMIT_CORE 0) and is marked not dumpable, so that neither a crash nor
// another process of the same user can read them out of its memory. Called first thing.
void ForbidCoreDumps();

}  // namespace varnow::platform
