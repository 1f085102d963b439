#pragma once

#include <optional>
#include <string>

#include "info/ValueQuery.h"
#include "ops/Operation.h"

namespace varnow {

enum class ImageHashOutcome {
    Read,        // the board told its image's hash (and no package was asked about)
    Matches,     // it is the hash of the package's image
    Differs,     // it is another image's
    NotTold,     // the board does not know the command ("501 "): its firmware is too old
    Unreadable,  // the line that came is no hash (damaged on its way)
    TimedOut,
    PortLost,
    NoBoard,
};

struct ImageHashResult {
    Outcome<ImageHashOutcome> outcome;
    std::string hash;  // as the board told it: 40 hexadecimal digits
};

const char* OutcomeName(ImageHashOutcome outcome);
ResultDescription Describe(const ImageHashResult& result);

// Reads the SHA-1 of the image the board holds ("get id kofs hash", the question an upload's
// check asks) and, given a package's image hash, tells whether the board holds that image:
// a board is checked without anything being written to it.
class ReadImageHashOperation : public Operation {
public:
    // `expected`: the package's image hash, as CheckedPackage::imageHash() gives it.
    explicit ReadImageHashOperation(BoardContext& board,
                                    std::optional<std::string> expected = std::nullopt)
        : Operation(board), m_query(board.link()), m_expected(std::move(expected)) {}

    const ImageHashResult& result() const { return m_result; }
    ResultDescription Described() const override { return Describe(m_result); }

private:
    void Begin() override;
    void Finish(ImageHashOutcome outcome);

    ValueQuery m_query;
    std::optional<std::string> m_expected;
    ImageHashResult m_result;
};

}  // namespace varnow
