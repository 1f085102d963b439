#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace varnow {

// Every text in this system is UTF-8, paths the user typed or chose included. A path is made
// from one, and told as one, only through these: a path made from a plain std::string is read
// in the ANSI code page on Windows, where a folder named in Korean would then not open.
inline std::filesystem::path PathFromUtf8(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string Utf8Of(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// The last part of a path (a file's name), as UTF-8.
inline std::string Utf8FileName(const std::filesystem::path& path) {
    return Utf8Of(path.filename());
}

}  // namespace varnow
