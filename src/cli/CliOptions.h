#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/StringTable.h"

namespace varnow::platform {
class DeviceWatch;
}

namespace varnow::cli {

// Where a secret comes from: never the command line itself, where every user of the machine
// can read it.
struct SecretSource {
    std::optional<std::string> variable;  // --password-env VAR: the variable's value
    std::optional<std::string> file;      // --password-file FILE: its first line
    bool ask = false;                     // --password: asked on the terminal without echo
};

// The options that every command shares, before or after its name.
struct CliOptions {
    std::string port;                                    // -p, --port: the first one given
    std::vector<std::string> ports;                      // every --port (station takes several)
    bool simulate = false;                               // --simulate: an embedded simulated board
    SecretSource password;                               // the board's administrator password
    std::optional<std::string> passwordFromEnvironment;  // VARNOW_PASSWORD
    std::optional<std::string> newPasswordFromEnvironment;  // VARNOW_NEW_PASSWORD
    std::string traceFile;                                  // --trace
    Language language = Language::English;
    bool json = false;                 // --json
    std::string records;               // --records, else VARNOW_RECORDS: the records database
    std::filesystem::path dataFolder;  // the user's data folder (records.sqlite by default)
    // The program's one device watch, shared by its connections and its station (made on the
    // main thread); none: each connection watches for itself.
    std::shared_ptr<platform::DeviceWatch> devices;
};

}  // namespace varnow::cli
