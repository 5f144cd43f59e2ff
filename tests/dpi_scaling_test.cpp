// On a scaled display the form shown after an error grows with the
// display's pixels per inch, from the 96 it was designed at; the menu
// still opens at the exact point given.
#include <algorithm>

#include "program_run.h"

namespace {

class ScaledDisplay : public ProgramRun {};

// Opened on a display of `dpi`, or on a monitor of `monitor` where the
// system tells it, or dragged from there to a monitor of `draggedTo`, where
// the form takes the size the system suggests.
TEST_F(ScaledDisplay, TheErrorFormScalesItsSizeAndFontButNotItsPosition) {
  struct Case {
    int dpi;
    int monitor;    // 0: as the display
    bool told;      // the system can tell a window's monitor scale
    int draggedTo;  // 0: stays
    int width, height, fontHeight;
  } cases[] = {
      {96, 0, true, 0, 112, 64, -12},
      {120, 0, true, 0, 140, 80, -15},
      {144, 0, true, 0, 168, 96, -18},
      {192, 0, true, 0, 224, 128, -24},
      {72, 0, true, 0, 84, 48, -9},
      // Not a whole multiple: 116.67, 66.67 and -12.5 round half away from zero.
      {100, 0, true, 0, 117, 67, -13},
      {96, 0, true, 144, 168, 96, -18},
      {144, 0, true, 96, 112, 64, -12},
      {96, 0, true, 120, 140, 80, -15},
      {96, 144, true, 0, 168, 96, -18},
      {144, 96, true, 0, 112, 64, -12},
      {120, 144, true, 0, 168, 96, -18},
      {96, 144, false, 0, 112, 64, -12},
      {96, 144, true, 96, 112, 64, -12},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.dpi) + " dpi, monitor " + std::to_string(c.monitor) +
                 (c.told ? "" : " untold") + ", dragged to " + std::to_string(c.draggedTo));
    NewProcess();
    sim::SetDpi(c.dpi);
    if (c.monitor) sim::SetMonitorDpi(c.monitor, c.told);
    if (c.draggedTo) sim::DragShownWindowToDpi(c.draggedTo);
    EXPECT_EQ(Run("a 5"), 0);  // also: a font it replaced was deleted
    const std::vector<sim::ProgramWindow> Shown = ShownWindows();
    ASSERT_EQ(Shown.size(), 1u);
    const sim::ProgramWindow &Form = Shown[0];
    EXPECT_EQ(Form.x, 192);
    EXPECT_EQ(Form.y, 133);
    EXPECT_EQ(Form.width, c.width);
    EXPECT_EQ(Form.height, c.height);
    EXPECT_EQ(Form.fontHeight, c.fontHeight);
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
