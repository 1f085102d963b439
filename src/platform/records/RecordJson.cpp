#include "RecordJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <array>
#include <string_view>

namespace varnow::platform {
namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// The record's text fields by their JSON names, for both directions.
template <typename Record>
auto TextFields(Record& record) {
    return std::array<std::pair<const char*, decltype(&record.key)>, 22>{{
        {"key", &record.key},
        {"time", &record.time},
        {"station", &record.station},
        {"user", &record.user},
        {"mcu_id", &record.mcuId},
        {"usb_serial", &record.usbSerial},
        {"port", &record.port},
        {"operation", &record.operation},
        {"package", &record.package},
        {"image_sha1", &record.imageSha1},
        {"firmware", &record.firmware},
        {"firmware_name", &record.firmwareName},
        {"certificate_sha256", &record.certificateSha256},
        {"certificate_subject", &record.certificateSubject},
        {"certificate_not_before", &record.certificateNotBefore},
        {"certificate_not_after", &record.certificateNotAfter},
        {"outcome", &record.outcome},
        {"result", &record.result},
        {"failed_step", &record.failedStep},
        {"error", &record.error},
        {"trace", &record.trace},
        {"plan", &record.plan},
    }};
}

// The text fields added after records were first spooled: a spooled record may lack them.
bool AddedLater(std::string_view name) {
    return name == "firmware_name";
}

}  // namespace

QJsonObject RecordToJson(const ProductionRecord& record) {
    QJsonObject object;
    for (const auto& [name, field] : TextFields(record)) {
        object.insert(name, Q(*field));
    }
    QJsonObject settings;
    for (const auto& [key, value] : record.settings) {
        settings.insert(Q(key), Q(value));
    }
    object.insert("settings", settings);
    object.insert("settings_order",
                  QJsonDocument::fromJson(PairsToText(record.settings).toUtf8()).array());
    object.insert("seconds", record.seconds);
    object.insert("plan_line", record.planLine);
    return object;
}

std::optional<ProductionRecord> RecordFromJson(const QJsonObject& object) {
    ProductionRecord record;
    for (const auto& [name, field] : TextFields(record)) {
        const QJsonValue value = object.value(name);
        if (value.isUndefined() && AddedLater(name)) {
            continue;  // a record spooled by a version that did not know the field
        }
        if (!value.isString()) {
            return std::nullopt;
        }
        *field = value.toString().toStdString();
    }
    const auto pairs = PairsFromText(
        QString::fromUtf8(QJsonDocument(object.value("settings_order").toArray()).toJson()));
    if (!pairs || record.key.empty()) {
        return std::nullopt;
    }
    record.settings = *pairs;
    record.seconds = object.value("seconds").toDouble();
    record.planLine = object.value("plan_line").toInt();
    return record;
}

QString PairsToText(const SettingPairs& pairs) {
    QJsonArray array;
    for (const auto& [key, value] : pairs) {
        array.append(QJsonArray{Q(key), Q(value)});
    }
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

std::optional<SettingPairs> PairsFromText(const QString& text) {
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isArray()) {
        return std::nullopt;
    }
    SettingPairs pairs;
    for (const QJsonValue& item : document.array()) {
        const QJsonArray pair = item.toArray();
        if (pair.size() != 2 || !pair[0].isString() || !pair[1].isString()) {
            return std::nullopt;
        }
        pairs.emplace_back(pair[0].toString().toStdString(), pair[1].toString().toStdString());
    }
    return pairs;
}

}  // namespace varnow::platform
