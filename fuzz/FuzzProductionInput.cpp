// What production users type or load: a records address and a settings plan (strict and as a
// station's file). A plan that is taken must hold only rows whose every value the settings
// rules accept; an address that is taken never keeps a password.
#include <cstddef>
#include <cstdint>
#include <string>

#include "records/RecordsAddress.h"
#include "settings/SettingsEditor.h"
#include "station/SettingsPlan.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string problem;
    if (const auto address = varnow::ParseRecordsAddress(text, "records.sqlite", problem)) {
        for (const auto& [name, value] : address->options) {
            if (name == "password") {
                __builtin_trap();
            }
        }
        (void)address->Display();
    }
    for (const bool everyCell : {false, true}) {
        const auto plan =
            varnow::SettingsPlan::Parse(varnow::ByteView(data, size), problem, everyCell);
        if (!plan) {
            continue;
        }
        for (const auto& row : plan->allRows()) {
            for (const auto& [key, value] : row.pairs) {
                if (varnow::SettingsEditor::CheckSyntax(key, value)) {
                    __builtin_trap();
                }
            }
        }
    }
    return 0;
}
