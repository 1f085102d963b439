#pragma once

#include <cstddef>
#include <cstdint>

#include "BoardCodec.h"
#include "common/Bytes.h"

// What the simulated board's files share: its line framing, the boot loader's raw transfers.
namespace varnow::sim {

inline constexpr char kStx = '\x02';
inline constexpr std::size_t kTestBlockSize = 512;
// Where the length of raw bytes is not known (no plausible header), they end where they stop
// coming for this long: far above any pause of a busy sender.
inline constexpr std::uint64_t kRawIdleMs = 2000;
// How many such pauses a sender whose image is not whole yet is waited for.
inline constexpr int kRawPatience = 15;

inline std::uint16_t Crc16Of(ByteView bytes) {
    return codec::Crc16(bytes.data(), bytes.size());
}

}  // namespace varnow::sim
