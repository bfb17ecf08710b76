// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// Where the picture lies in a window or a screen: 4:3 as a 320x200 picture
// fills a 4:3 monitor (or 16:10 with square pixels), as large as fits,
// centred.
#pragma once

namespace picture {

inline constexpr int ASPECT_WIDTH = 4;
inline constexpr int ASPECT_HEIGHT = 3;
inline constexpr int SQUARE_WIDTH = 8;
inline constexpr int SQUARE_HEIGHT = 5;

// Where the picture lies in a target: 4:3 (or 16:10 with square pixels),
// as large as fits, centred.
struct PictureArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
PictureArea fit_picture(int target_width, int target_height, bool keep_aspect);

}  // namespace picture
