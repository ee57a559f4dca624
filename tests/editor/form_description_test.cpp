#include "editor/form_description.h"

#include <gtest/gtest.h>

namespace {

using editor::ControlId;
using editor::ControlKind;

TEST(FormDescriptionTest, WindowTitleSizeAndFilter) {
  const auto& form = editor::Form1Description();
  EXPECT_EQ(form.name, "Form1");
  EXPECT_EQ(form.title, "Settings.ini Editor");
  EXPECT_EQ(form.clientWidthTwips, 5010);
  EXPECT_EQ(form.clientHeightTwips, 3180);
  EXPECT_EQ(form.dialogFilter, "Setting.ini|settings.ini|All Files (*.*)|*.*");
  EXPECT_EQ(form.controls.size(), 12U);
}

TEST(FormDescriptionTest, FilterTextSplitsIntoItsTwoEntriesInOrder) {
  const auto filters = editor::ParseFilter(editor::Form1Description().dialogFilter);
  ASSERT_EQ(filters.size(), 2U);
  EXPECT_EQ(filters[0].description, "Setting.ini");
  EXPECT_EQ(filters[0].pattern, "settings.ini");
  EXPECT_EQ(filters[1].description, "All Files (*.*)");
  EXPECT_EQ(filters[1].pattern, "*.*");
  EXPECT_TRUE(editor::ParseFilter("").empty());
  EXPECT_EQ(editor::ParseFilter("Only|*.a|Dangling").size(), 1U);
}

TEST(FormDescriptionTest, EachLabelStandsOnTheRowOfItsBox) {
  const std::pair<ControlId, ControlId> rows[] = {{ControlId::Label1, ControlId::txtSTI},
                                                  {ControlId::Label2, ControlId::txtSCL},
                                                  {ControlId::Label3, ControlId::txtSN},
                                                  {ControlId::Label4, ControlId::txtSMT},
                                                  {ControlId::Label5, ControlId::txtSLI}};
  int top = 240;
  for (const auto& [label, box] : rows) {
    EXPECT_EQ(editor::DescriptionOf(label).kind, ControlKind::Label);
    EXPECT_EQ(editor::DescriptionOf(box).kind, ControlKind::TextBox);
    EXPECT_EQ(editor::DescriptionOf(label).twips.top, top);
    EXPECT_EQ(editor::DescriptionOf(box).twips.top, top);
    top += 480;
  }
  EXPECT_EQ(editor::DescriptionOf(ControlId::Label3).text,
            "Maximal number of tanks at the same time:");
}

TEST(FormDescriptionTest, TabOrderRunsFromSaveUpTheBoxesToLoadAndStartsInTheBottomBox) {
  const std::vector<ControlId> expected{ControlId::cmdSave1, ControlId::txtSLI, ControlId::txtSMT,
                                        ControlId::txtSN,    ControlId::txtSCL, ControlId::txtSTI,
                                        ControlId::cmdLoad1};
  EXPECT_EQ(editor::TabOrder(), expected);
  EXPECT_FALSE(editor::DescriptionOf(ControlId::cmdSave1).enabledAtStart);
  EXPECT_EQ(editor::InitialFocus(), ControlId::txtSLI);
}

}  // namespace
