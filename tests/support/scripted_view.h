#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "editor/form1.h"
#include "support/scripted_dialogs.h"

namespace test_support {

// A window whose boxes are texts a test sets and reads, with scripted dialogs.
class ScriptedView final : public editor::FormView, public ScriptedDialogs {
 public:
  [[nodiscard]] std::string BoxText(editor::ControlId box) const override {
    const auto found = texts.find(box);
    return found == texts.end() ? std::string() : found->second;
  }
  void SetBoxText(editor::ControlId box, std::string_view text) override { texts[box] = text; }
  void EnableSave() override { saveEnabled = true; }
  void FocusBox(editor::ControlId box) override { focus = box; }

  std::map<editor::ControlId, std::string> texts;
  bool saveEnabled = false;
  std::optional<editor::ControlId> focus;
};

}  // namespace test_support
