// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers
//
// A headless run on the demo under test, so that a test can look at the
// demo's variables while it runs and after it ended.
#pragma once

#include "run/headless_run.hpp"
#include "support/demo_under_test.hpp"

namespace testing_support {

inline run::HeadlessOutcome run_on_the_demo(const run::HeadlessRun& run,
                                            const run::FrameSink& on_frame) {
    demo_slot() = run::make_demo(run);
    return run::run_headless(the_demo(), run, on_frame);
}

}  // namespace testing_support
