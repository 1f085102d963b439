// Help and tables line up on a terminal by the columns a text takes, not by its bytes.
#include <gtest/gtest.h>

#include "ui/TerminalColumns.h"

namespace varnow {
namespace {

TEST(TerminalColumnsTest, CountsWideCharactersTwiceAndMarksNotAtAll) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t columns;
    };
    const Case cases[] = {
        {"ASCII", "--port TEXT", 11},
        {"Hangul syllables are wide", "\xED\x85\x8D\xEC\x8A\xA4\xED\x8A\xB8", 6},  // 텍스트
        {"mixed", "--port \xED\x85\x8D\xEC\x8A\xA4\xED\x8A\xB8", 13},
        {"a two-byte letter is narrow", "caf\xC3\xA9", 4},
        {"a combining accent takes no column", "e\xCC\x81", 1},
        {"a full-width letter is wide", "\xEF\xBC\xA1", 2},
        {"a cut sequence counts its bytes", "\xED\x85", 2},
        {"a stray continuation byte", "\x80x", 2},
        {"empty", "", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TerminalColumns(c.text), c.columns) << c.name;
    }
}

}  // namespace
}  // namespace varnow
