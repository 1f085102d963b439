/*
 * Reads a records address, either a PostgreSQL URI or an SQLite path, into a RecordsAddress, and
 * turns one back into display text and libpq connection options. ParseRecordsAddress chooses the
 * kind, and ParsePostgres splits the URI into user, host, port and database. ParseParameters then
 * applies the query, whose host, port, user and dbname override what the front of the URI gave. A
 * parsed PostgreSQL address has already passed ConnectOptions, so parameters that cannot be passed
 * on are refused at parse time. Every failure returns nullopt or false with a sentence in
 * `problem`.
 */
#include "records/RecordsAddress.h"

#include <algorithm>
#include <charconv>

#include "files/Utf8Path.h"

namespace varnow {
namespace {

// %XX escapes decoded; nullopt for a broken one.
std::optional<std::string> Decoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        unsigned value = 0;
        // Needs two characters after '%', so "a%4" and a trailing "%" are broken; '+' is left as
        // it is and is not turned into a space.
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        // Parses exactly those two characters as hex: "%2F" gives '/', while "%2G" or "% 2" fails,
        // because the parse must end after both characters.
        const auto [end, error] =
            std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
        if (error != std::errc() || end != text.data() + i + 3) {
            return std::nullopt;
        }
        out += static_cast<char>(value);
        i += 2;
    }
    return out;
}

// The whole text must be a number from 1 to 65535; "", "80x", "0" and "70000" all fail.
std::optional<int> PortNumber(std::string_view text) {
    int port = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (error != std::errc() || end != text.data() + text.size() || port < 1 || port > 65535) {
        return std::nullopt;
    }
    return port;
}

// Splits the query on '&' and each pair at its first '='. A pair without '=' has an empty value,
// and the empty pair in "a=1&&b=2" has an empty name and is broken. A trailing '&' leaves nothing
// to read and ends the loop.
bool ParseParameters(std::string_view query, RecordsAddress& address, std::string& problem) {
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        const std::size_t equals = pair.find('=');
        const auto name = Decoded(pair.substr(0, equals));
        const auto value = Decoded(equals == std::string_view::npos ? std::string_view()
                                                                    : pair.substr(equals + 1));
        if (!name || !value || name->empty()) {
            problem = "a parameter of the address is broken";
            return false;
        }
        // Refused outright rather than ignored, so a password in the query never reaches the
        // options that are passed on.
        if (*name == "password" || *name == "sslpassword") {
            problem = "a password may not stand in the address; put it in ~/.pgpass or PGPASSWORD";
            return false;
        }
        // These run after the front of the URI was read, so ?host=... replaces the host given
        // before the slash, and a repeated name keeps its last value. Any other name is kept in
        // order in `options`, and ConnectOptions checks it.
        if (*name == "host") {
            address.host = *value;
        } else if (*name == "port") {
            const auto port = PortNumber(*value);
            if (!port) {
                problem = "the port is not a number from 1 to 65535";
                return false;
            }
            address.port = *port;
        } else if (*name == "user") {
            address.user = *value;
        } else if (*name == "dbname") {
            address.database = *value;
        } else {
            address.options.emplace_back(*name, *value);
        }
    }
    return true;
}

// The part after "postgresql://": [user@][host][:port][/database][?parameters].
std::optional<RecordsAddress> ParsePostgres(std::string_view rest, std::string& problem) {
    RecordsAddress address;
    address.kind = RecordsAddress::Kind::PostgreSQL;
    // The query is cut off first, so a '/' or '@' inside it cannot split the rest; the first '/'
    // then ends the authority.
    const std::size_t question = rest.find('?');
    const std::string_view query =
        question == std::string_view::npos ? std::string_view() : rest.substr(question + 1);
    rest = rest.substr(0, question);
    const std::size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    if (slash != std::string_view::npos) {
        const auto database = Decoded(rest.substr(slash + 1));
        if (!database) {
            problem = "the database name is broken";
            return std::nullopt;
        }
        address.database = *database;
    }
    // The last '@' divides user from host. A ':' in the user part is taken as user:password and
    // refused.
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        const std::string_view user = authority.substr(0, at);
        if (user.find(':') != std::string_view::npos) {
            problem = "a password may not stand in the address; put it in ~/.pgpass or PGPASSWORD";
            return std::nullopt;
        }
        const auto decoded = Decoded(user);
        if (!decoded) {
            problem = "the user name is broken";
            return std::nullopt;
        }
        address.user = *decoded;
        authority = authority.substr(at + 1);
    }
    const bool bracketed = authority.starts_with('[');  // an IPv6 address
    const std::size_t close = bracketed ? authority.find(']') : 0;
    // For a bracketed host, the port's colon is searched for from ']', past the address's own
    // colons, so "[::1]:5433" gives port 5433 and host "::1".
    const std::size_t colon = authority.find(':', bracketed ? close : 0);
    if (colon != std::string_view::npos) {
        const auto port = PortNumber(authority.substr(colon + 1));
        if (!port) {
            problem = "the port is not a number from 1 to 65535";
            return std::nullopt;
        }
        address.port = *port;
        authority = authority.substr(0, colon);
    }
    // The brackets are stripped only after the port has been cut off; an empty host stays empty.
    if (bracketed && authority.size() >= 2) {
        authority = authority.substr(1, authority.size() - 2);
    }
    const auto host = Decoded(authority);
    if (!host) {
        problem = "the host is broken";
        return std::nullopt;
    }
    address.host = *host;
    if (!ParseParameters(query, address, problem)) {
        return std::nullopt;
    }
    // The database may also come from ?dbname=, so it is checked only after the parameters have
    // been read.
    if (address.database.empty()) {
        problem = "the address names no database (postgresql://user@host/DATABASE)";
        return std::nullopt;
    }
    // Only whether the options can be built is used here; the text itself is dropped.
    if (!address.ConnectOptions(problem)) {
        return std::nullopt;
    }
    return address;
}

}  // namespace

// A host holding '/' is a socket folder, which cannot stand before the database, so it moves into
// ?host= with the port beside it. A host holding ':' is bracketed, as in user@[::1]:5433/records.
std::string RecordsAddress::Display() const {
    if (kind == Kind::SQLite) {
        return Utf8Of(file);
    }
    std::string text = "postgresql://" + (user.empty() ? std::string() : user + "@");
    const std::string portText = port != 0 ? std::to_string(port) : std::string();
    if (host.find('/') != std::string::npos) {  // a Unix socket's folder
        text += "/" + database + "?host=" + host;
        return portText.empty() ? text : text + "&port=" + portText;
    }
    text += host.find(':') != std::string::npos ? "[" + host + "]" : host;
    return text + (portText.empty() ? "" : ":" + portText) + "/" + database;
}

// An empty host, or one starting with '/' or '@', counts as not on the network, so TlsMode gives
// it no default mode.
bool RecordsAddress::OverNetwork() const {
    return kind == Kind::PostgreSQL && !host.empty() && !host.starts_with('/') &&
           !host.starts_with('@');
}

// When a name repeats, the first match wins.
const std::string* RecordsAddress::Option(std::string_view name) const {
    const auto found = std::find_if(options.begin(), options.end(),
                                    [name](const auto& option) { return option.first == name; });
    return found == options.end() ? nullptr : &found->second;
}

// The address's own sslmode wins even off the network. Otherwise, naming a root certificate raises
// the default from "require" to "verify-full".
std::string RecordsAddress::TlsMode() const {
    if (const std::string* own = Option("sslmode")) {
        return *own;
    }
    if (!OverNetwork()) {
        return {};
    }
    return Option("sslrootcert") != nullptr ? "verify-full" : "require";
}

bool RecordsAddress::TlsOptional() const {
    const std::string mode = TlsMode();
    // Off the network this is false even with sslmode=disable.
    return OverNetwork() && (mode == "disable" || mode == "allow" || mode == "prefer");
}

std::optional<std::string> RecordsAddress::ConnectOptions(std::string& problem) const {
    // libpq's quoting: the value in single quotes, with backslash and quote escaped. The
    // options are handed over separated by ';', which the driver turns into spaces, so a
    // value may hold none.
    const auto quoted = [](const std::string& value) {
        // For example, a'b becomes 'a\'b'.
        std::string text = "'";
        for (const char c : value) {
            if (c == '\\' || c == '\'') {
                text += '\\';
            }
            text += c;
        }
        return text + "'";
    };
    // The time-out always comes first; with no parameters over the network, the text ends as
    // connect_timeout='5';sslmode='require'.
    std::string text = "connect_timeout='5'";
    // An sslmode of the address's own comes with its other parameters below.
    if (const std::string mode = TlsMode(); !mode.empty() && Option("sslmode") == nullptr) {
        text += ";sslmode=" + quoted(mode);
    }
    for (const auto& [key, value] : options) {
        // Names are limited to lowercase letters and '_', since keys are written unquoted and must
        // hold no '=', ';', quote or space.
        const bool plainKey = !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || c == '_';
        });
        if (!plainKey) {
            problem = "the parameter " + key + " is no libpq parameter name";
            return std::nullopt;
        }
        // A ';' would be taken as a separator, and quoting cannot carry it or a NUL.
        if (value.find(';') != std::string::npos || value.find('\0') != std::string::npos) {
            problem = "the value of " + key + " holds a character that cannot be passed on";
            return std::nullopt;
        }
        text += ";" + key + "=" + quoted(value);
    }
    return text;
}

std::optional<RecordsAddress> ParseRecordsAddress(const std::string& text,
                                                  const std::filesystem::path& defaultFile,
                                                  std::string& problem) {
    RecordsAddress address;
    for (const char* scheme : {"postgresql://", "postgres://"}) {
        if (text.starts_with(scheme)) {
            return ParsePostgres(std::string_view(text).substr(std::string_view(scheme).size()),
                                 problem);
        }
    }
    if (text.find("://") != std::string::npos) {
        problem = "only postgresql:// addresses and SQLite files are known";
        return std::nullopt;
    }
    const std::string path = text.starts_with("sqlite:") ? text.substr(7) : text;
    address.file = path.empty() ? defaultFile : PathFromUtf8(path);
    address.defaultFile = path.empty();
    if (address.file.empty()) {
        problem = "no file is named";
        return std::nullopt;
    }
    return address;
}

}  // namespace varnow
