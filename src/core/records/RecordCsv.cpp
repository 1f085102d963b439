#include "records/RecordCsv.h"

#include <cstdio>
#include <iterator>
#include <string_view>

namespace varnow {
namespace {

std::string Cell(std::string text) {
    // A spreadsheet takes a cell that begins like a formula as one and runs it: a firmware
    // or package name from outside must stay text.
    if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string::npos) {
        text.insert(0, 1, '\'');
    }
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c == '"' ? "\"\"" : std::string(1, c);
    }
    return quoted + "\"";
}

std::string SettingsText(const ProductionRecord& record) {
    std::string text;
    for (const auto& [key, value] : record.settings) {
        text += (text.empty() ? "" : "; ") + key + "=" + value;
    }
    return text;
}

}  // namespace

std::string RecordsAsCsv(const std::vector<ProductionRecord>& records) {
    // Columns added later go at the end, so that what reads an older export reads this one.
    std::string csv =
        "time,station,user,mcu_id,usb_serial,port,operation,package,image_sha1,firmware,"
        "settings,certificate_sha256,certificate_subject,certificate_not_before,"
        "certificate_not_after,outcome,result,failed_step,error,trace,seconds,plan,plan_line,"
        "key,firmware_name\n";
    for (const ProductionRecord& r : records) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.3f", r.seconds);
        const std::string cells[] = {r.time,
                                     r.station,
                                     r.user,
                                     r.mcuId,
                                     r.usbSerial,
                                     r.port,
                                     r.operation,
                                     r.package,
                                     r.imageSha1,
                                     r.firmware,
                                     SettingsText(r),
                                     r.certificateSha256,
                                     r.certificateSubject,
                                     r.certificateNotBefore,
                                     r.certificateNotAfter,
                                     r.outcome,
                                     r.result,
                                     r.failedStep,
                                     r.error,
                                     r.trace,
                                     seconds,
                                     r.plan,
                                     r.planLine == 0 ? std::string() : std::to_string(r.planLine),
                                     r.key,
                                     r.firmwareName};
        for (std::size_t i = 0; i < std::size(cells); ++i) {
            csv += (i == 0 ? "" : ",") + Cell(cells[i]);
        }
        csv += "\n";
    }
    return csv;
}

}  // namespace varnow
