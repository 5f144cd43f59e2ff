// On a scaled display the form shown after an error grows with the
// display's pixels per inch, from the 96 it was designed at; the menu
// still opens at the exact point given.
#include <algorithm>

#include "program_run.h"

namespace {

class ScaledDisplay : public ProgramRun {};

TEST_F(ScaledDisplay, TheErrorFormScalesItsSizeAndFontButNotItsPosition) {
  struct Case {
    int dpi;
    int width, height, fontHeight;
  } cases[] = {
      {96, 112, 64, -12},
      {120, 140, 80, -15},
      {144, 168, 96, -18},
      {192, 224, 128, -24},
      {72, 84, 48, -9},
      // Not a whole multiple: 116.67, 66.67 and -12.5 round half away from zero.
      {100, 117, 67, -13},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.dpi);
    NewProcess();
    sim::SetDpi(c.dpi);
    EXPECT_EQ(Run("a 5"), 0);
    const std::vector<sim::ProgramWindow> Shown = ShownWindows();
    ASSERT_EQ(Shown.size(), 1u);
    const sim::ProgramWindow *Form = &Shown[0];
    EXPECT_EQ(Form->x, 192);
    EXPECT_EQ(Form->y, 133);
    EXPECT_EQ(Form->width, c.width);
    EXPECT_EQ(Form->height, c.height);
    EXPECT_EQ(Form->fontHeight, c.fontHeight);
  }
}

TEST_F(ScaledDisplay, TheErrorFormDraggedToAMonitorOfAnotherScaleTakesItsSizeAndFont) {
  struct Case {
    int from, to;
    int width, height, fontHeight;
  } cases[] = {
      {96, 144, 168, 96, -18},
      {144, 96, 112, 64, -12},
      {96, 120, 140, 80, -15},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to) + " dpi");
    NewProcess();
    sim::SetDpi(c.from);
    sim::DragShownWindowToDpi(c.to);
    EXPECT_EQ(Run("a 5"), 0);  // also: the font it replaced was deleted
    const std::vector<sim::ProgramWindow> Shown = ShownWindows();
    ASSERT_EQ(Shown.size(), 1u);
    const sim::ProgramWindow *Form = &Shown[0];
    EXPECT_EQ(Form->x, 192);
    EXPECT_EQ(Form->y, 133);
    EXPECT_EQ(Form->width, c.width);
    EXPECT_EQ(Form->height, c.height);
    EXPECT_EQ(Form->fontHeight, c.fontHeight);
  }
}

TEST_F(ScaledDisplay, TheMenuOpensAtThePhysicalPointGiven) {
  sim::SetDpi(144);
  sim::StartHost("red");
  EXPECT_EQ(Run("100 200"), 0);
  ASSERT_EQ(sim::Menus().size(), 1u);
  EXPECT_EQ(sim::Menus()[0].x, 100);
  EXPECT_EQ(sim::Menus()[0].y, 200);
}

}  // namespace
