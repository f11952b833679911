#pragma once
// Pixel sizes the panel list view's layout, input and painting agree on.

namespace panellist {

// No column is made narrower than this.
constexpr int kMinColumnWidth = 10;
// The space beside a picture and at each side of a column's text.
constexpr int kMargin = 5;

} // namespace panellist
