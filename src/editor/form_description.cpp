#include "editor/form_description.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "settings_file/records.h"

namespace editor {

namespace {

using enum ControlKind;
using settings_file::kRecords;

constexpr std::array kControls{
    ControlDescription{
        ControlId::Label1, "Label1", Label, kRecords[0].label, {240, 240, 2415, 255}, 11, true},
    ControlDescription{ControlId::txtSTI, "txtSTI", TextBox, "", {3720, 240, 1095, 285}, 5, true},
    ControlDescription{
        ControlId::Label2, "Label2", Label, kRecords[1].label, {240, 720, 1095, 255}, 10, true},
    ControlDescription{ControlId::txtSCL, "txtSCL", TextBox, "", {3720, 720, 1095, 285}, 4, true},
    ControlDescription{
        ControlId::Label3, "Label3", Label, kRecords[2].label, {240, 1200, 3135, 255}, 9, true},
    ControlDescription{ControlId::txtSN, "txtSN", TextBox, "", {3720, 1200, 1095, 285}, 3, true},
    ControlDescription{
        ControlId::Label4, "Label4", Label, kRecords[3].label, {240, 1680, 2055, 255}, 8, true},
    ControlDescription{ControlId::txtSMT, "txtSMT", TextBox, "", {3720, 1680, 1095, 285}, 2, true},
    ControlDescription{
        ControlId::Label5, "Label5", Label, kRecords[4].label, {240, 2160, 1935, 255}, 7, true},
    ControlDescription{ControlId::txtSLI, "txtSLI", TextBox, "", {3720, 2160, 1095, 285}, 1, true},
    ControlDescription{
        ControlId::cmdLoad1, "cmdLoad1", CommandButton, "Load", {480, 2640, 1575, 375}, 6, true},
    ControlDescription{
        ControlId::cmdSave1, "cmdSave1", CommandButton, "Save", {2760, 2640, 1575, 375}, 0, false},
};
static_assert(kControls.size() == kControlCount, "every control is described once");

// Each record has its label and then its box, named txt and the record's short name.
static_assert([] {
  for (std::size_t i = 0; i < kRecords.size(); ++i) {
    const ControlDescription& label = kControls[2 * i];
    const ControlDescription& box = kControls[2 * i + 1];
    if (label.kind != Label || label.text != kRecords[i].label || box.kind != TextBox ||
        !box.name.starts_with("txt") || box.name.substr(3) != kRecords[i].shortName) {
      return false;
    }
  }
  return true;
}());

}  // namespace

const FormDescription& Form1Description() {
  static const FormDescription form{"Form1",   "Settings.ini Editor",
                                    5010,      3180,
                                    kControls, "Setting.ini|settings.ini|All Files (*.*)|*.*"};
  return form;
}

const ControlDescription& DescriptionOf(ControlId id) {
  const auto* found = std::find_if(kControls.begin(), kControls.end(),
                                   [id](const ControlDescription& c) { return c.id == id; });
  if (found == kControls.end()) {
    throw std::out_of_range("no such control");
  }
  return *found;
}

std::vector<FileFilter> ParseFilter(std::string_view filter) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= filter.size()) {
    const std::size_t bar = std::min(filter.find('|', start), filter.size());
    parts.push_back(filter.substr(start, bar - start));
    start = bar + 1;
  }
  std::vector<FileFilter> filters;
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    filters.push_back({parts[i], parts[i + 1]});
  }
  return filters;
}

std::vector<ControlId> TabOrder() {
  std::vector<ControlDescription> focusable;
  std::copy_if(kControls.begin(), kControls.end(), std::back_inserter(focusable),
               [](const ControlDescription& c) { return c.kind != Label; });
  std::sort(focusable.begin(), focusable.end(),
            [](const auto& a, const auto& b) { return a.tabIndex < b.tabIndex; });
  std::vector<ControlId> order;
  std::transform(focusable.begin(), focusable.end(), std::back_inserter(order),
                 [](const ControlDescription& c) { return c.id; });
  return order;
}

ControlId InitialFocus() {
  for (const ControlId id : TabOrder()) {
    if (DescriptionOf(id).enabledAtStart) {
      return id;
    }
  }
  throw std::logic_error("no control can take the focus");
}

}  // namespace editor
