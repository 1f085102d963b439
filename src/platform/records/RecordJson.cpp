/*
 * Turns a ProductionRecord into one JSON object and back by walking kRecordColumns, where each
 * column names one field of one of four types, picked with std::visit. Settings pairs become a
 * compact JSON array of [key, value] arrays through PairsToText and PairsFromText, which is also
 * the text the database keeps. RecordFromJson takes an object back only when every required text
 * and pairs entry is there and the key is not empty.
 */
#include "RecordJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <variant>

#include "records/RecordColumns.h"

namespace varnow::platform {
namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// A spooled record from a version before its field was added lacks it (the spool came with the
// first version).
bool MayLack(const RecordColumn& column) {
    // Columns of schema version 1 existed from the spool's start, so a line without them is
    // damaged; a column added later may be absent from a line written earlier.
    return column.schemaVersion > 1;
}

QJsonArray PairsArray(const SettingPairs& pairs) {
    // Goes through the text form, so the array is exactly what the database would hold for the
    // same pairs.
    return QJsonDocument::fromJson(PairsToText(pairs).toUtf8()).array();
}

}  // namespace

QJsonObject RecordToJson(const ProductionRecord& record) {
    QJsonObject object;
    for (const RecordColumn& column : kRecordColumns) {
        const QString name = column.name;
        std::visit(
            FieldVisitor{
                [&](std::string ProductionRecord::*text) { object.insert(name, Q(record.*text)); },
                [&](double ProductionRecord::*number) { object.insert(name, record.*number); },
                [&](int ProductionRecord::*number) { object.insert(name, record.*number); },
                // By key for people, and in their order for the way back.
                [&](SettingPairs ProductionRecord::*pairs) {
                    // The pairs are written twice: as an object keyed by name for people to read,
                    // and as the "_order" array, the only one read back, because an object keeps
                    // neither the pairs' order nor a repeated key (insert keeps the last value).
                    QJsonObject byKey;
                    for (const auto& [key, value] : record.*pairs) {
                        byKey.insert(Q(key), Q(value));
                    }
                    object.insert(name, byKey);
                    object.insert(name + "_order", PairsArray(record.*pairs));
                },
            },
            column.field);
    }
    return object;
}

std::optional<ProductionRecord> RecordFromJson(const QJsonObject& object) {
    ProductionRecord record;
    for (const RecordColumn& column : kRecordColumns) {
        const QString name = column.name;
        const QJsonValue value = object.value(name);
        const bool read = std::visit(
            FieldVisitor{
                [&](std::string ProductionRecord::*text) {
                    // An absent later column keeps the record's default; a value present but not a
                    // string reads as empty text and rejects the whole object.
                    if (value.isUndefined() && MayLack(column)) {
                        return true;
                    }
                    record.*text = value.toString().toStdString();
                    return value.isString();
                },
                [&](double ProductionRecord::*number) {
                    // Numbers never reject: a missing or non-number value becomes 0.
                    record.*number = value.toDouble();
                    return true;
                },
                [&](int ProductionRecord::*number) {
                    record.*number = value.toInt();
                    return true;
                },
                [&](SettingPairs ProductionRecord::*pairs) {
                    // Only "_order" is read. A missing "_order" becomes an empty array, whose text
                    // "[]" parses as no pairs, so the record is still accepted.
                    const auto order = PairsFromText(QString::fromUtf8(
                        QJsonDocument(object.value(name + "_order").toArray()).toJson()));
                    record.*pairs = order.value_or(SettingPairs{});
                    return order.has_value();
                },
            },
            column.field);
        if (!read) {
            return std::nullopt;
        }
    }
    // Without a key the record could not be stored, since the key identifies it in the database.
    if (record.key.empty()) {
        return std::nullopt;
    }
    return record;
}

QString PairsToText(const SettingPairs& pairs) {
    QJsonArray array;
    for (const auto& [key, value] : pairs) {
        array.append(QJsonArray{Q(key), Q(value)});
    }
    // For example, the pairs ("a", "1") and ("b", "2") give [["a","1"],["b","2"]].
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
        // One item that is not exactly two strings rejects the whole text; an item that is no
        // array reads as an empty one and fails the size test.
        if (pair.size() != 2 || !pair[0].isString() || !pair[1].isString()) {
            return std::nullopt;
        }
        pairs.emplace_back(pair[0].toString().toStdString(), pair[1].toString().toStdString());
    }
    return pairs;
}

}  // namespace varnow::platform
