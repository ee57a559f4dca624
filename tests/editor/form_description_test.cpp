#include "editor/form_description.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "editor/form1.h"

namespace {

using editor::ControlDescription;
using editor::ControlId;
using editor::ControlKind;
using editor::TwipsRect;

bool Overlap(const TwipsRect& a, const TwipsRect& b) {
  return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
         b.top < a.top + a.height;
}

int Bottom(const TwipsRect& rect) { return rect.top + rect.height; }

TEST(FormDescriptionTest, EveryControlHasANameOfItsOwnAndLiesWholeInTheClientArea) {
  const auto& form = editor::Form1Description();
  std::set<std::string_view> names;
  for (const ControlDescription& control : form.controls) {
    EXPECT_TRUE(names.insert(control.name).second) << control.name << " twice";
    EXPECT_EQ(&editor::DescriptionOf(control.id), &control) << control.name;
    EXPECT_GT(control.twips.left, 0) << control.name;
    EXPECT_GT(control.twips.top, 0) << control.name;
    EXPECT_LT(control.twips.left + control.twips.width, form.clientWidthTwips) << control.name;
    EXPECT_LT(Bottom(control.twips), form.clientHeightTwips) << control.name;
  }
}

TEST(FormDescriptionTest, NoTwoControlsOverlap) {
  const auto& controls = editor::Form1Description().controls;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    for (std::size_t j = i + 1; j < controls.size(); ++j) {
      EXPECT_FALSE(Overlap(controls[i].twips, controls[j].twips))
          << controls[i].name << " and " << controls[j].name;
    }
  }
}

// Read as a person reads the window: each label left of its box on the box's row, the rows from the
// top down in record order, the two buttons below them all.
TEST(FormDescriptionTest, EachLabelStandsLeftOfItsBoxOnItsRowAndTheButtonsBelowTheRows) {
  int rowsEnd = 0;
  for (const editor::BoxField& field : editor::BoxFields()) {
    const ControlDescription& label = editor::DescriptionOf(field.label);
    const ControlDescription& box = editor::DescriptionOf(field.box);
    EXPECT_EQ(label.kind, ControlKind::Label) << label.name;
    EXPECT_EQ(box.kind, ControlKind::TextBox) << box.name;
    EXPECT_FALSE(label.text.empty()) << label.name;
    EXPECT_LT(label.twips.left + label.twips.width, box.twips.left) << label.name;
    EXPECT_LT(box.twips.top, Bottom(label.twips)) << label.name << " is above its box's row";
    EXPECT_LT(label.twips.top, Bottom(box.twips)) << label.name << " is below its box's row";
    EXPECT_GE(std::min(label.twips.top, box.twips.top), rowsEnd) << box.name << " out of order";
    rowsEnd = std::max(Bottom(label.twips), Bottom(box.twips));
  }
  for (const ControlId button : {ControlId::cmdLoad1, ControlId::cmdSave1}) {
    EXPECT_EQ(editor::DescriptionOf(button).kind, ControlKind::CommandButton);
    EXPECT_GE(editor::DescriptionOf(button).twips.top, rowsEnd);
  }
  EXPECT_LT(editor::DescriptionOf(ControlId::cmdLoad1).twips.left,
            editor::DescriptionOf(ControlId::cmdSave1).twips.left)
      << "Load on the left";
}

TEST(FormDescriptionTest, TabOrderRunsFromSaveUpTheBoxesToLoadAndStartsInTheBottomBox) {
  const std::vector<ControlId> order = editor::TabOrder();
  ASSERT_EQ(order.size(), editor::BoxFields().size() + 2) << "every box and button, no label";
  EXPECT_EQ(order.front(), ControlId::cmdSave1);
  EXPECT_EQ(order.back(), ControlId::cmdLoad1);
  for (std::size_t i = 2; i + 1 < order.size(); ++i) {
    EXPECT_LT(editor::DescriptionOf(order[i]).twips.top,
              editor::DescriptionOf(order[i - 1]).twips.top)
        << editor::DescriptionOf(order[i]).name << " is not above the box before it";
  }
  // Save is disabled until a file is loaded, so the focus starts in the box after it.
  EXPECT_FALSE(editor::DescriptionOf(ControlId::cmdSave1).enabledAtStart);
  EXPECT_EQ(editor::InitialFocus(), editor::BoxFields().back().box);
  EXPECT_EQ(editor::InitialFocus(), order[1]);
}

TEST(FormDescriptionTest, TheOpenDialogOffersTheGamesFileFirstAndThenEveryFile) {
  const auto filters = editor::ParseFilter(editor::Form1Description().dialogFilter);
  ASSERT_EQ(filters.size(), 2U);
  EXPECT_EQ(filters.front().pattern, "settings.ini");
  EXPECT_EQ(filters.back().pattern, "*.*");
  for (const editor::FileFilter& filter : filters) {
    EXPECT_FALSE(filter.description.empty()) << filter.pattern;
  }
}

TEST(FormDescriptionTest, AFilterTextSplitsIntoItsEntriesInOrderAndDropsADanglingOne) {
  const auto filters = editor::ParseFilter("Text|*.txt|All (*.*)|*.*|Dangling");
  ASSERT_EQ(filters.size(), 2U);
  EXPECT_EQ(filters[0].description, "Text");
  EXPECT_EQ(filters[0].pattern, "*.txt");
  EXPECT_EQ(filters[1].description, "All (*.*)");
  EXPECT_EQ(filters[1].pattern, "*.*");
  EXPECT_TRUE(editor::ParseFilter("").empty());
  EXPECT_TRUE(editor::ParseFilter("Only").empty());
}

}  // namespace
