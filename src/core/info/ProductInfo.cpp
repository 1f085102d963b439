/*
 * Turns a ProductInfo into the dialog's seven text lines. The uptime is formatted from the raw
 * reply, and the firmware version and size are derived from the decoded FIB id. Any value listed
 * as unreadable is replaced by the unreadable text.
 */
#include "info/ProductInfo.h"

#include "info/DurationText.h"
#include "info/ValueForms.h"
#include "ui/MessageIds.h"

namespace varnow {

std::int64_t ProductInfo::uptimeSeconds() const {
    // The reply counts hundredths of a second and the division truncates: "12345" gives 123
    // seconds.
    return LeadingDecimal(uptimeReply) / 100;
}

std::vector<std::string> ProductInfoLines(const ProductInfo& info,
                                          const std::vector<std::string>& unreadable,
                                          const StringTable& strings, Language language) {
    auto label = [&](int id) { return strings.Text(id, language); };
    // A value that came damaged is not shown as if the board had said it.
    const auto shown = [&](const char* name, const std::string& value) {
        // The names asked about here must match those UnreadableValues puts in the list, such as
        // "kofs_name" and "fib_id".
        return NamedUnreadable(unreadable, name) ? label(kTextUnreadable) : value;
    };
    std::string uptime;
    // An empty reply leaves the uptime empty, so its caption stands alone.
    if (!info.uptimeReply.empty()) {
        uptime = DurationText(label(kTextUptimePattern), info.uptimeSeconds());
    }
    std::string version;
    std::string size;
    const FibInfo fib = info.fib();
    // Example: version 1, 2, 3 becomes "1.2.3", and a size of 512 becomes "512K". A part the FIB
    // id lacks stays empty.
    if (fib.version) {
        version = std::to_string(fib.version->major) + "." + std::to_string(fib.version->minor) +
                  "." + std::to_string(fib.version->patch);
    }
    if (fib.sizeKib) {
        size = std::to_string(*fib.sizeKib) + "K";
    }
    // The product name is never marked unreadable. The version and the size are both marked when
    // "fib_id" is listed.
    std::vector<std::string> lines{
        label(kTextProductNameLabel) + info.productName,
        label(kTextKofsNameLabel) + shown("kofs_name", info.kofsName),
        label(kTextUptimeLabel) + shown("uptime", uptime),
        label(kTextMacLabel) + shown("mac", info.mac),
        label(kTextFirmwareNameLabel) + shown("firmware_name", info.firmwareName),
        label(kTextFirmwareVersionLabel) + shown("fib_id", version),
        label(kTextFirmwareSizeLabel) + shown("fib_id", size),
    };
    return lines;
}

}  // namespace varnow
