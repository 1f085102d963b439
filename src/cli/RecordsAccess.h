#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "RecordKeeper.h"
#include "Subcommand.h"
#include "TellingRecorder.h"

namespace varnow::cli {

// The records database the options name (--records, else $VARNOW_RECORDS, else
// records.sqlite in the data folder), with the spool `spool` (default: beside the data
// folder's database). Nullptr with the command ended (its status in `status`) when the
// address is refused. An address that lets TLS be skipped on the network is said once.
std::unique_ptr<platform::RecordKeeper> RecordsOf(CommandContext& context, int& status,
                                                  std::filesystem::path spool = {});

// The same, opened: nullptr with the command ended (exit status 24 when the database cannot be
// reached or written, or holds no records and `schema` does not make them).
std::unique_ptr<platform::RecordKeeper> OpenRecords(
    CommandContext& context, int& status, std::filesystem::path spool = {},
    platform::RecordStore::Schema schema = platform::RecordStore::Schema::Required);

// The board writes of a command go to the records; a write whose record could not be stored
// says so at once (it is kept in the spool).
platform::TellingRecorder CliRecorder(CommandContext& context, platform::RecordKeeper& keeper);

}  // namespace varnow::cli
