#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace varnow {

// Where the production records live: an SQLite file (by default the data folder's
// records.sqlite), or a PostgreSQL server given as a libpq connection URI, which several
// stations share:
//   postgresql://user@host:5432/records
//   postgresql://user@/records?host=/run/postgresql&port=5433   (a Unix socket's folder)
// A password never stands in the address (it would be on the command line): the server's
// password comes from ~/.pgpass or PGPASSWORD, which the PostgreSQL library reads itself.
struct RecordsAddress {
    enum class Kind { SQLite, PostgreSQL };
    Kind kind = Kind::SQLite;
    std::filesystem::path file;  // SQLite
    std::string host;            // PostgreSQL: a name, an address, or a socket's folder
    int port = 0;                // 0: the library's default
    std::string user;
    std::string database;
    std::vector<std::pair<std::string, std::string>> options;  // further URI parameters
    // The data folder's own file, which no one named: its schema is made at its first use.
    // Any other database gets its schema only from records init.
    bool defaultFile = false;

    // The address for messages: the file, or postgresql://user@host:port/database.
    std::string Display() const;
    // Whether the server is reached over the network (a host name or address, not a socket).
    bool OverNetwork() const;
    // The TLS mode the connection asks for: the address's own sslmode, else on the network
    // "verify-full" when the address names a root certificate (sslrootcert) and "require"
    // otherwise; empty over a Unix socket.
    std::string TlsMode() const;
    // Whether TLS may be skipped on the network (sslmode disable, allow or prefer, as the
    // address says): the password and the records may then cross it in clear.
    bool TlsOptional() const;
    // The connection options as libpq takes them, each value quoted ("key='value'", separated
    // by ';'): a time-out, the TLS mode, then the address's own parameters. Nullopt with the
    // reason for a parameter that cannot be passed as it stands.
    std::optional<std::string> ConnectOptions(std::string& problem) const;
    // The value of one of the address's own parameters; nullptr when it names none.
    const std::string* Option(std::string_view name) const;
};

// `text` empty: the SQLite file `defaultFile`. "sqlite:PATH" or a path: that SQLite file.
// Nullopt with the reason when the address cannot be used.
std::optional<RecordsAddress> ParseRecordsAddress(const std::string& text,
                                                  const std::filesystem::path& defaultFile,
                                                  std::string& problem);

}  // namespace varnow
