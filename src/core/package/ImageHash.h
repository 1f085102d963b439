#pragma once

#include <string>

#include "common/Bytes.h"

namespace varnow {

// The SHA-1 of image bytes 16 to the end as 40 lower-case hexadecimal digits: what the board
// answers to "get id kofs hash" after storing the image.
std::string ImageHash(ByteView image);

}  // namespace varnow
