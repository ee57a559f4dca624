#pragma once

#include <functional>

#include "editor/form_description.h"

namespace editor {

// At 96 pixels per inch; toolkits scale the pixels for other screens.
inline constexpr double kTwipsPerPixel = 15.0;

struct PixelSize {
  int width;
  int height;
};

struct PixelRect {
  int left;
  int top;
  int width;
  int height;
};

// The smallest size in pixels at which a control shows its text whole in the toolkit's font.
using MeasureControl = std::function<PixelSize(const ControlDescription&)>;

// The factor the whole layout grows by so that every control's text fits: 1 when the font is no
// larger than the one the table was drawn for, so the geometry is then the table's.
[[nodiscard]] double LayoutScale(const FormDescription& form, const MeasureControl& measure);

// The rectangle in pixels at scale, rounded to whole pixels.
[[nodiscard]] PixelRect ToPixels(const TwipsRect& twips, double scale);
// The size in pixels at scale of the form's client area.
[[nodiscard]] PixelSize ClientSize(const FormDescription& form, double scale);

}  // namespace editor
