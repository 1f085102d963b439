/*
 * Decides whether an image's Base64 text, plus a terminating NUL, fits the bulk buffer, and finds
 * the largest whole number of KiB that does.
 */
#include "upload/UploadText.h"

#include "base64/Base64Encoder.h"
#include "link/ChannelBuffers.h"

namespace varnow {

bool UploadTextFits(std::size_t imageBytes) {
    // The +1 reserves room for the NUL after the encoded text.
    return Base64EncodedLength(imageBytes) + 1 <= kBulkBufferSize;
}

// Starts at the buffer size in KiB and steps down one KiB at a time until the text fits. It
// returns 0 if even 1 KiB does not fit.
std::size_t MaxUploadImageKib() {
    std::size_t kib = kBulkBufferSize / 1024;
    while (kib > 0 && !UploadTextFits(kib * 1024)) {
        --kib;
    }
    return kib;
}

}  // namespace varnow
