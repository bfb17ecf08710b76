// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// zep's icon: the lettering of a logo frame cut to its bounds, with the
// shape of the screen's pixels (5 wide by 6 tall), centred on a black
// square, in the default colours: as a paletted PNG of a given size, or as
// an SVG that draws each of the logo's pixels as a 5 by 6 rectangle. The
// desktop entry shows it; the build draws it from the default data set's
// resting frame.
#pragma once

#include "files/read_file.hpp"
#include "pc/picture.hpp"

namespace tools {

inline constexpr int DEFAULT_ICON_SIZE_PX = 256;
inline constexpr int MIN_ICON_SIZE_PX = 16;
inline constexpr int MAX_ICON_SIZE_PX = 1024;

// Throws errors::InputError when the picture is all black (nothing to show).
files::Bytes logo_icon_png(const pc::Picture& logo, int size_px);
// The same as a scalable picture. Throws errors::InputError as above.
files::Bytes logo_icon_svg(const pc::Picture& logo);

}  // namespace tools
