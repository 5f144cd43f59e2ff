// The 255-byte read ends on a whole character, whatever the control copies.
#include "hostlink/host_control.h"
#include "program_run.h"

namespace {

// "日" and "本": lead bytes 0x93 and 0x96. 0x88 is a lead byte that is also
// a trail byte, so only a scan from the start tells which it is.
const std::string kNichi = "\x93\xfa";
const std::string kHon = "\x96\x7b";

std::string Repeat(const std::string &Piece, int Times) {
  std::string Text;
  for (int i = 0; i < Times; i++) Text += Piece;
  return Text;
}

}  // namespace

TEST_F(ProgramRun, TheQueryEndsOnAWholeCharacter) {
  struct Case {
    const char *name;
    std::string field;
    std::string query;
  } cases[] = {
      {"lead byte at byte 255 is dropped", std::string(254, 'a') + kNichi + kHon,
       std::string(254, 'a')},
      {"lead byte at byte 254 keeps its character", std::string(253, 'a') + kNichi + kHon,
       std::string(253, 'a') + kNichi},
      {"a trail byte at byte 255 that could be a lead byte stays", "a" + Repeat("\x88\x88", 130),
       "a" + Repeat("\x88\x88", 127)},
      {"a 255-byte field ending in a lone lead byte is the field's own",
       std::string(254, 'a') + "\x93", std::string(254, 'a') + "\x93"},
      {"single-byte text is cut at 255", std::string(300, 'b'), std::string(255, 'b')},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    NewProcess();
    sim::Host Host = sim::StartHost(c.field);
    sim::ChooseEntry(2);  // the query's history entry, after the word and the line
    EXPECT_EQ(Run("1 1"), 0);
    ASSERT_EQ(ShownCaptions().size(), 3u);
    EXPECT_EQ(ShownCaptions()[0], c.query);
    EXPECT_EQ(ShownCaptions()[2], c.query);
    EXPECT_EQ(History(), c.query + "\r\n");
    // The selection still reaches past the whole field.
    EXPECT_EQ(TargetTextEnd, static_cast<int>(c.field.size()) + 1);
    EXPECT_EQ(sim::TextOf(Host.field), c.query);
  }
}
