/*
 * Hashes an image as the board reports it; an image of 16 bytes or fewer hashes as empty input.
 */
#include "package/ImageHash.h"

#include "crypto/Sha1.h"

namespace varnow {

std::string ImageHash(ByteView image) {
    constexpr std::size_t kHashedFrom = 16;
    return ToLowerHex(
        Sha1::Of(image.size() > kHashedFrom ? image.subspan(kHashedFrom) : ByteView{}));
}

}  // namespace varnow
