#pragma once

#include <filesystem>
#include <string>

namespace varnow::testing {

// Why a file or folder is not its user's alone (others may read it); empty when it is. On
// Unix its mode is 0600 (a file) or 0700 (a folder); on Windows its access list lets nobody
// in but the current user (and the system itself).
std::string NotForItsUserAlone(const std::filesystem::path& path);

// Makes the modes the tool chooses show: a permissive umask on Unix while it lives.
class PermissiveDefaults {
public:
    PermissiveDefaults();
    ~PermissiveDefaults();
    PermissiveDefaults(const PermissiveDefaults&) = delete;
    PermissiveDefaults& operator=(const PermissiveDefaults&) = delete;

private:
    unsigned m_saved = 0;
};

}  // namespace varnow::testing
