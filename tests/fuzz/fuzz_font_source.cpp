// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The font compiler (`zeptool font build`): any text as a font source.
//
// Checked: a refused source gives one safe line naming it; an accepted one
// compiles to a ZEP.QX1 that `zeptool check` finds clean, since the compiler
// holds every glyph to the limits the checker reports.
#include <cstdint>
#include <string>

#include "dataset/data_check.hpp"
#include "dataset/font_source.hpp"
#include "errors/errors.hpp"
#include "target_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::reset_state();
    const std::string_view text = fuzz::as_text({data, size});
    try {
        const dataset::FontDesign font = dataset::parse_font_source(text, "fuzz.zft");
        const files::Bytes compiled = dataset::font_file_bytes(font);
        if (!dataset::check_font_file(compiled).empty()) {
            fuzz::finding("a compiled font has findings");
        }
    } catch (const errors::InputError& error) {
        const std::string message = error.what();
        fuzz::require_one_line(message);
        if (message.rfind("fuzz.zft", 0) != 0) fuzz::finding("a refusal does not name the source");
    }
    return 0;
}
