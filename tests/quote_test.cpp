// Outside text shown in messages: what a terminal would act on is escaped,
// everything that shows as itself passes unchanged.
#include <gtest/gtest.h>

#include <string>

#include "platform/quote.h"

namespace wm {
namespace {

TEST(Quote, EscapesWhatATerminalWouldActOnAndKeepsTheRest) {
  struct Case {
    std::string in, escaped;
  } cases[] = {
      {"", ""},
      {"St. Mercy_Anna", "St. Mercy_Anna"},
      {"Zoë Łukasz 看護 🩺", "Zoë Łukasz 看護 🩺"},       // valid UTF-8 of every length
      {"\x1b[2J\x1b]0;owned\x07", "\\u001b[2J\\u001b]0;owned\\u0007"},  // clear screen, retitle, bell
      {"a\nb\rc\td", "a\\nb\\rc\\td"},
      {std::string("nul\0end", 7), "nul\\u0000end"},
      {"del\x7f", "del\\u007f"},
      {"back\\slash", "back\\\\slash"},
      {"c1 \xc2\x9b" "31m", "c1 \\u009b31m"},              // CSI as a C1 code point
      {"\xe2\x80\xae" "txt.exe", "\\u202etxt.exe"},       // right-to-left override
      {"\xe2\x80\xa8", "\\u2028"},                         // line separator
      {"\xff\xfe", "\\xff\\xfe"},                          // not UTF-8 at all
      {"\xc3", "\\xc3"},                                   // a sequence cut short at the end
      {"\xc3(", "\\xc3("},                                 // ... or by a plain byte
      {"\x80", "\\x80"},                                   // a lone continuation byte
      {"\xc0\xaf", "\\xc0\\xaf"},                          // overlong "/"
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},                 // a surrogate
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},        // past U+10FFFF
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.escaped);
    EXPECT_EQ(Escaped(c.in), c.escaped);
    EXPECT_EQ(Quoted(c.in), "\"" + c.escaped + "\"");
  }
}

TEST(Quote, QuotedEscapesTheQuoteEscapedLeavesIt) {
  EXPECT_EQ(Quoted("say \"hi\""), "\"say \\\"hi\\\"\"");
  EXPECT_EQ(Escaped("say \"hi\""), "say \"hi\"");
}

}  // namespace
}  // namespace wm
