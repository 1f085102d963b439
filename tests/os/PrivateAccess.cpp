/*
 * Tells whether a path can be opened by anyone but the current user, returning the reason, or an
 * empty string when only that user can. It also provides PermissiveDefaults, which clears the
 * umask for its lifetime on Unix and does nothing on Windows. On Windows the file's access list is
 * read, and each allow entry must name the process token's user or LocalSystem. On Unix the stat
 * permission bits must equal 0600 for a file or 0700 for a folder.
 */
#include "os/PrivateAccess.h"

#include <cstdint>
#include <string>

#ifdef _WIN32
#include <windows.h>
// after windows.h
#include <aclapi.h>

#include <vector>
#else
#include <sys/stat.h>
#endif

namespace varnow::testing {

#ifdef _WIN32
namespace {

// Queries twice: the first call only learns the size and is expected to fail. The result is empty
// when the token cannot be opened or the query fails. Otherwise it holds a TOKEN_USER whose Sid
// points into this same buffer.
std::vector<std::uint8_t> CurrentUser() {
    HANDLE token = nullptr;
    std::vector<std::uint8_t> user;
    if (::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) {
        DWORD size = 0;
        ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        user.resize(size);
        if (size == 0 || !::GetTokenInformation(token, TokenUser, user.data(), size, &size)) {
            user.clear();
        }
        ::CloseHandle(token);
    }
    return user;
}

}  // namespace

std::string NotForItsUserAlone(const std::filesystem::path& path) {
    PACL list = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    std::wstring name = path.wstring();
    // On success `list` points into `descriptor`, which is released with LocalFree once the loop
    // is done.
    if (::GetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                nullptr, &list, nullptr, &descriptor) != ERROR_SUCCESS) {
        return "its access list cannot be read";
    }
    // A problem found here leaves `problem` non-empty, so the loop below never runs and never
    // dereferences a null `list`.
    std::string problem;
    const std::vector<std::uint8_t> user = CurrentUser();
    if (list == nullptr) {
        problem = "it has no access list: everybody may open it";
    } else if (user.empty()) {
        problem = "the current user cannot be told";
    }
    // `self` points into `user`, which lives until the function returns. It is null only when a
    // problem is already set.
    const PSID self =
        user.empty() ? nullptr : reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid;
    for (DWORD index = 0; problem.empty() && index < list->AceCount; ++index) {
        void* entry = nullptr;
        if (!::GetAce(list, index, &entry)) {
            problem = "an entry of its access list cannot be read";
            break;
        }
        const auto* header = static_cast<const ACE_HEADER*>(entry);
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) {
            continue;  // an entry that denies lets nobody in
        }
        // The system itself may always open it; nobody else but its user.
        const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(entry);
        // The SID is stored inline, starting at SidStart; the cast only drops const for the PSID
        // type.
        const PSID sid = const_cast<DWORD*>(&allowed->SidStart);
        if (!::EqualSid(sid, self) && !::IsWellKnownSid(sid, WinLocalSystemSid)) {
            problem = "its access list lets someone other than its user in";
        }
    }
    ::LocalFree(descriptor);
    return problem;
}

// Windows has no umask, so there is nothing to save or restore.
PermissiveDefaults::PermissiveDefaults() = default;
PermissiveDefaults::~PermissiveDefaults() = default;
#else
std::string NotForItsUserAlone(const std::filesystem::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return "it is not there";
    }
    // Masking with 07777 keeps the setuid, setgid and sticky bits, so any of them also fails the
    // comparison. A file with mode 0644 yields "its mode is 0644".
    const unsigned mode = status.st_mode & 07777;
    const unsigned own = S_ISDIR(status.st_mode) ? 0700u : 0600u;
    if (mode != own) {
        return "its mode is 0" + std::to_string(mode >> 6 & 7) + std::to_string(mode >> 3 & 7) +
               std::to_string(mode & 7);
    }
    return {};
}

// umask(0) returns the previous mask, which is saved here and restored by the destructor. With
// mask 0, files get exactly the mode the tool asks for.
PermissiveDefaults::PermissiveDefaults() : m_saved(::umask(0)) {}
PermissiveDefaults::~PermissiveDefaults() {
    ::umask(static_cast<mode_t>(m_saved));
}
#endif

}  // namespace varnow::testing
