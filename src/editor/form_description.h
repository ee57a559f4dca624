#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace editor {

enum class ControlKind { Label, TextBox, CommandButton };

// The window's controls, by the names the window gives them.
enum class ControlId {
  Label1,
  txtSTI,
  Label2,
  txtSCL,
  Label3,
  txtSN,
  Label4,
  txtSMT,
  Label5,
  txtSLI,
  cmdLoad1,
  cmdSave1,
};
// How many controls the window has: one for each ControlId.
inline constexpr std::size_t kControlCount = static_cast<std::size_t>(ControlId::cmdSave1) + 1;

// A position and size in twips (1/1440 inch) from the top-left corner of the client area.
struct TwipsRect {
  int left;
  int top;
  int width;
  int height;
};

struct ControlDescription {
  ControlId id;
  std::string_view name;
  ControlKind kind;
  std::string_view text;
  TwipsRect twips;
  int tabIndex;
  bool enabledAtStart;
};

struct FileFilter {
  std::string_view description;
  std::string_view pattern;
};

struct FormDescription {
  std::string_view name;
  std::string_view title;
  int clientWidthTwips;
  int clientHeightTwips;
  std::span<const ControlDescription> controls;
  // The Open dialog's filter list as one text: description|pattern|description|pattern.
  std::string_view dialogFilter;
};

// Form1, the editor's one window, as the toolkit front ends build it.
[[nodiscard]] const FormDescription& Form1Description();
// The description of control id; throws std::out_of_range for an id the window does not have.
[[nodiscard]] const ControlDescription& DescriptionOf(ControlId id);

// The description|pattern pairs of a filter text, in order.
[[nodiscard]] std::vector<FileFilter> ParseFilter(std::string_view filter);

// The controls that take keyboard focus, in ascending tab index; labels take none.
[[nodiscard]] std::vector<ControlId> TabOrder();
// The first control in the tab order that is enabled when the window opens.
[[nodiscard]] ControlId InitialFocus();

}  // namespace editor
