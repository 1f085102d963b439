#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "info/NetworkInfo.h"
#include "info/ProductInfo.h"

namespace varnow {

// The forms the board's values come in; a value that fails its form was damaged on its way
// and is reported as unreadable, never shown as if the board had said it.
bool IsFibId(std::string_view text);       // 32 hexadecimal digits
bool IsMacAddress(std::string_view text);  // six hexadecimal pairs, split by ':' or '-'
bool IsDottedQuad(std::string_view text);  // four numbers of 0 to 255
bool IsDecimal(std::string_view text);     // digits, after an optional minus
bool IsIpv6Text(std::string_view text);
bool IsWord(std::string_view text);  // letters, digits, '-', '_', '/', '+' and spaces, not empty
// A name as images and firmware carry them: UTF-8 letters, digits, spaces and . - _ / + ( ) , :
// (a line damaged on its way shows as a character outside them). Empty is a name not given.
bool IsNameText(std::string_view text);

// The names of the values that fail their forms ("fib_id", "mac", "ipv4.netmask", ...).
std::vector<std::string> UnreadableValues(const ProductInfo& info);
std::vector<std::string> UnreadableValues(const NetworkInfo& info);

// Whether `name` is among the values UnreadableValues named.
bool NamedUnreadable(const std::vector<std::string>& unreadable, std::string_view name);

// The information as it is shown to people: each value named in `unreadable` replaced by
// `mark` (a table that came damaged by one line of it), never what the line made of it.
NetworkInfo MarkUnreadable(NetworkInfo info, const std::vector<std::string>& unreadable,
                           const std::string& mark);
// An ARP or neighbour table's line: an address (IPv4, or IPv6 for `ipv6`), a MAC address,
// then words.
bool IsTableEntry(std::string_view line, bool ipv6);

}  // namespace varnow
