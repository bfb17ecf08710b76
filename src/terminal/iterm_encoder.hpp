// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The picture as an iTerm2 inline image (OSC 1337; iTerm2, WezTerm): a
// 16-colour PNG of the 320 x 200 picture, which the terminal scales over a
// 4:3 rectangle of cells. The protocol replaces whole images only, so each
// frame that changed is sent whole (its PNG is small: the picture has 16
// colours and large even areas).
#pragma once

#include <string>

#include "terminal/picture_output.hpp"

namespace terminal {

class ItermEncoder final : public PictureOutput {
  public:
    void fit(int columns, int rows, CellSize cell) override;
    void invalidate() override { repaint_ = true; }
    void render(const pc::Picture& picture, std::string& out) override;

    const CellRect& cells() const { return cells_; }

  private:
    CellRect cells_;
    pc::Picture previous_{};
    bool repaint_ = true;
};

}  // namespace terminal
