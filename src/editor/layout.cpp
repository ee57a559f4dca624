#include "editor/layout.h"

#include <algorithm>
#include <cmath>

namespace editor {

namespace {

int ToPixels(int twips, double scale) {
  return static_cast<int>(std::lround(twips * scale / kTwipsPerPixel));
}

}  // namespace

double LayoutScale(const FormDescription& form, const MeasureControl& measure) {
  double scale = 1.0;
  for (const ControlDescription& control : form.controls) {
    const PixelSize needed = measure(control);
    const double width = control.twips.width / kTwipsPerPixel;
    const double height = control.twips.height / kTwipsPerPixel;
    scale = std::max({scale, needed.width / width, needed.height / height});
  }
  return scale;
}

PixelRect ToPixels(const TwipsRect& twips, double scale) {
  return {ToPixels(twips.left, scale), ToPixels(twips.top, scale), ToPixels(twips.width, scale),
          ToPixels(twips.height, scale)};
}

PixelSize ClientSize(const FormDescription& form, double scale) {
  return {ToPixels(form.clientWidthTwips, scale), ToPixels(form.clientHeightTwips, scale)};
}

}  // namespace editor
