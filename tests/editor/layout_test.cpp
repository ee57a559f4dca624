#include "editor/layout.h"

#include <gtest/gtest.h>

namespace {

using editor::ControlDescription;
using editor::PixelSize;

TEST(LayoutTest, AFontThatFitsKeepsTheTableAtFifteenTwipsAPixel) {
  const auto& form = editor::Form1Description();
  const auto fits = [](const ControlDescription&) { return PixelSize{10, 10}; };
  const double scale = editor::LayoutScale(form, fits);
  EXPECT_DOUBLE_EQ(scale, 1.0);
  const auto size = editor::ClientSize(form, scale);
  EXPECT_EQ(size.width, 334);
  EXPECT_EQ(size.height, 212);
  const auto box = editor::ToPixels(editor::Control(editor::ControlId::txtSN).twips, scale);
  EXPECT_EQ(box.left, 248);
  EXPECT_EQ(box.top, 80);
  EXPECT_EQ(box.width, 73);
  EXPECT_EQ(box.height, 19);
}

TEST(LayoutTest, AWiderFontScalesEverythingByTheTightestControl) {
  const auto& form = editor::Form1Description();
  // Label3 is 209 pixels wide in the table; a font that needs 261 grows the layout by 261 / 209.
  const double scale = editor::LayoutScale(form, [](const ControlDescription& control) {
    return control.id == editor::ControlId::Label3 ? PixelSize{261, 15} : PixelSize{20, 15};
  });
  EXPECT_DOUBLE_EQ(scale, 261.0 / 209.0);
  const auto label = editor::ToPixels(editor::Control(editor::ControlId::Label3).twips, scale);
  EXPECT_EQ(label.width, 261);
  const auto size = editor::ClientSize(form, scale);
  EXPECT_EQ(size.width, 417);
  EXPECT_EQ(size.height, 265);
}

TEST(LayoutTest, ATallerFontScalesByHeightToo) {
  const auto& form = editor::Form1Description();
  // Text boxes are 19 pixels tall; one that needs 38 doubles the layout.
  const double scale = editor::LayoutScale(form, [](const ControlDescription& control) {
    return control.kind == editor::ControlKind::TextBox ? PixelSize{0, 38} : PixelSize{0, 0};
  });
  EXPECT_DOUBLE_EQ(scale, 2.0);
}

}  // namespace
