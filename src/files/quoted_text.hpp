// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// User text as a message quotes it: a key script, a file name or a line of
// a font source may hold any byte, and a message must stay one line that
// neither moves the cursor nor colours the terminal. Control characters,
// bytes that are no UTF-8 and the characters that break or reorder a line
// are written as escapes; the backslash is doubled so that an escape in the
// message always stands for a character of the text.
#pragma once

#include <string>
#include <string_view>

namespace files {

// \n \r \t \e and \\ for those characters, \xNN for the other controls
// (C0, DEL) and for bytes that are not part of a valid UTF-8 character or
// that code a C1 control, \uNNNN for line and paragraph separators and bidi
// controls. Everything else, printable UTF-8 included, is kept.
std::string quoted_text(std::string_view text);

// A whole message made safe to print as one line, the last guard before a
// message reaches the terminal: the same escapes, but a backslash is kept as
// it is, so that a message whose user text is already quoted stays as it is.
std::string one_line(std::string_view text);

}  // namespace files
