// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The share link's reader (the page's link, `zeptool play LINK`, `zeptool
// record --link`): any text as a link.
//
// Checked: a refused link gives one safe line that starts with "the link";
// an accepted one is made again into a fragment that reads back the same,
// and what it shows is made from it or refused in one such line.
#include <cstdint>
#include <string>
#include <vector>

#include "errors/errors.hpp"
#include "maker/link_show.hpp"
#include "maker/share_link.hpp"
#include "target_support.hpp"
#include "tools/default_data.hpp"

namespace {

void require_link_refusal(const errors::InputError& error) {
    const std::string message = error.what();
    fuzz::require_one_line(message);
    if (message.rfind("the link", 0) != 0) fuzz::finding("a refusal does not name the link");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::reset_state();
    static const std::vector<files::Bytes> builtin = [] {
        std::vector<files::Bytes> set;
        for (auto& file : tools::default_data_set({})) set.push_back(std::move(file.bytes));
        return set;
    }();
    std::optional<maker::ShareLink> link;
    try {
        link = maker::read_share_link(fuzz::as_text({data, size}));
    } catch (const errors::InputError& error) {
        require_link_refusal(error);
        return 0;
    }
    if (!link) return 0;
    if (maker::read_share_link("#" + maker::share_fragment(*link)) != link) {
        fuzz::finding("a link made again reads back otherwise");
    }
    try {
        const maker::LinkShow show = maker::link_show(*link, builtin);
        if (!show.text.empty() &&
            (show.text.back() != 0 || show.text[show.text.size() - 2] != 'z')) {
            fuzz::finding("a link's text does not end with z and the NUL");
        }
    } catch (const errors::InputError& error) {
        require_link_refusal(error);
    }
    return 0;
}
