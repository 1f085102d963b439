// The private files on Windows: an access list with the current user alone, protected from
// what the folder above would pass down; files created new, flushed to the disk, and named
// by a move that never replaces.
#include <windows.h>
// after windows.h
#include <aclapi.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "PrivateFiles.h"
#include "PrivateFolder.h"
#include "WindowsText.h"

namespace varnow::platform {
namespace {

std::string LastReason() {
    return WindowsReason(::GetLastError());
}

// A security descriptor that lets the current user alone in (files and the folders below
// inherit it); empty when the user cannot be told, and then nothing is written.
class UserAlone {
public:
    UserAlone() {
        HANDLE token = nullptr;
        if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) {
            return;
        }
        DWORD size = 0;
        ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        m_user.resize(size);
        const bool told =
            size > 0 && ::GetTokenInformation(token, TokenUser, m_user.data(), size, &size);
        ::CloseHandle(token);
        if (!told) {
            return;
        }
        EXPLICIT_ACCESS_W access{};
        access.grfAccessPermissions = GENERIC_ALL;
        access.grfAccessMode = SET_ACCESS;
        access.grfInheritance = SUB_CONTAINERS_AND_OBJECTS_INHERIT;
        access.Trustee.TrusteeForm = TRUSTEE_IS_SID;
        access.Trustee.TrusteeType = TRUSTEE_IS_USER;
        access.Trustee.ptstrName =
            static_cast<LPWSTR>(reinterpret_cast<TOKEN_USER*>(m_user.data())->User.Sid);
        if (::SetEntriesInAclW(1, &access, nullptr, &m_list) != ERROR_SUCCESS) {
            m_list = nullptr;
            return;
        }
        const bool made =
            ::InitializeSecurityDescriptor(&m_descriptor, SECURITY_DESCRIPTOR_REVISION) &&
            ::SetSecurityDescriptorDacl(&m_descriptor, TRUE, m_list, FALSE) &&
            ::SetSecurityDescriptorControl(&m_descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
        if (!made) {
            ::LocalFree(m_list);
            m_list = nullptr;
            return;
        }
        m_attributes.nLength = sizeof(m_attributes);
        m_attributes.lpSecurityDescriptor = &m_descriptor;
        m_attributes.bInheritHandle = FALSE;
    }
    ~UserAlone() {
        if (m_list != nullptr) {
            ::LocalFree(m_list);
        }
    }
    UserAlone(const UserAlone&) = delete;
    UserAlone& operator=(const UserAlone&) = delete;

    // Null when the access list could not be made: the caller writes nothing then.
    SECURITY_ATTRIBUTES* attributes() { return m_list != nullptr ? &m_attributes : nullptr; }

private:
    std::vector<std::uint8_t> m_user;
    PACL m_list = nullptr;
    SECURITY_DESCRIPTOR m_descriptor{};
    SECURITY_ATTRIBUTES m_attributes{};
};

constexpr const char* kNoAccessList = "the file could not be made for its user alone";

bool WriteAll(HANDLE file, ByteView bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - at, 1u << 20));
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data() + at, chunk, &written, nullptr) || written == 0) {
            return false;
        }
        at += written;
    }
    return true;
}

// A name beside `path` that no other writer of this program picks at the same time.
std::filesystem::path TemporaryBeside(const std::filesystem::path& path) {
    static std::atomic<unsigned> counter = 0;
    return path.parent_path() /
           (L"." + path.filename().wstring() + L"." + std::to_wstring(::GetCurrentProcessId()) +
            L"-" + std::to_wstring(++counter) + L".tmp");
}

}  // namespace

std::string MakePrivateFolder(const std::filesystem::path& folder) {
    UserAlone access;
    if (access.attributes() == nullptr) {
        return kNoAccessList;
    }
    if (!::CreateDirectoryW(folder.c_str(), access.attributes()) &&
        ::GetLastError() != ERROR_ALREADY_EXISTS) {
        return LastReason();
    }
    return {};
}

std::string PreparePrivateFile(const std::filesystem::path& path, bool truncate) {
    UserAlone access;
    if (access.attributes() == nullptr) {
        return kNoAccessList;
    }
    const HANDLE file =
        ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      access.attributes(), OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return LastReason();
    }
    std::string reason;
    if (::GetFileType(file) != FILE_TYPE_DISK) {
        reason = "not a regular file";
    } else if (truncate && !::SetEndOfFile(file)) {
        reason = LastReason();
    }
    ::CloseHandle(file);
    return reason;
}

FileWritten PrivateFileStore::WriteNewAt(const std::filesystem::path& path, ByteView bytes) {
    if (const std::string problem = MakePrivateFolders(path.parent_path()); !problem.empty()) {
        return {path, problem};
    }
    UserAlone access;
    if (access.attributes() == nullptr) {
        return {path, kNoAccessList};
    }
    const std::filesystem::path temporary = TemporaryBeside(path);
    const HANDLE file = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, access.attributes(),
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return {path, LastReason()};
    }
    const bool written = WriteAll(file, bytes) && ::FlushFileBuffers(file);
    const std::string writeProblem = written ? std::string() : LastReason();
    ::CloseHandle(file);
    if (!written) {
        ::DeleteFileW(temporary.c_str());
        return {path, writeProblem};
    }
    // Without MOVEFILE_REPLACE_EXISTING the move fails when a file has the name: nothing is
    // ever replaced, not even one that appeared a moment ago.
    if (!::MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH)) {
        const std::string nameProblem = LastReason();
        ::DeleteFileW(temporary.c_str());
        return {path, nameProblem};
    }
    return {path, {}};
}

}  // namespace varnow::platform
