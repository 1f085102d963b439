#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

#include "records/ProductionRecord.h"
#include "settings/SettingsEditor.h"

namespace varnow::platform {

// A record as one JSON object (the spool's lines, records list --json), and back; nullopt for
// an object that is not a whole record.
QJsonObject RecordToJson(const ProductionRecord& record);
std::optional<ProductionRecord> RecordFromJson(const QJsonObject& object);

// Settings pairs as the database keeps them: a JSON array of [key, value], in their order.
QString PairsToText(const SettingPairs& pairs);
std::optional<SettingPairs> PairsFromText(const QString& text);

}  // namespace varnow::platform
