/*
 * Runs two headless launcher frames, checks the title text shows, then prints every widget's box
 * and all shown text.
 */
#include <gtest/gtest.h>
#include "gui_harness.h"
TEST(Smoke, Starts) {
  TempPackage pkg;
  GuiHarness gui(pkg);
  gui.frame(2);
  EXPECT_TRUE(gui.shows("Glimwick 0.7 Beta")) << gui.texts();
  for (auto& i : gui.items()) printf("%s %.0f,%.0f-%.0f,%.0f\n", i.label.c_str(), i.min.x, i.min.y, i.max.x, i.max.y);
  printf("%s\n", gui.texts().c_str());
}
