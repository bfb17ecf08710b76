// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// How a recording hears that it must end: the signals a person or a system
// sends, raised in this process, and what the recording then says and
// returns (record/stop_signals.hpp, record/recording_stops.hpp).
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "errors/errors.hpp"
#include "pc/monitor.hpp"
#include "record/recording_stops.hpp"
#include "record/stop_signals.hpp"

namespace {

// std::raise returns only after the handler has run, so each check sees the effect of the signal
// just raised, with no waiting. The first SIGINT sets only the stop request, and abandon_signal()
// stays 0 until a second one arrives.
TEST(StopSignals, TheFirstCtrlCStopsAndTheSecondAbandons) {
    const record::StopSignals signals;
    EXPECT_FALSE(signals.stop_requested());
    EXPECT_EQ(signals.abandon_signal(), 0);
    std::raise(SIGINT);
    EXPECT_TRUE(signals.stop_requested());
    EXPECT_EQ(signals.abandon_signal(), 0);
    std::raise(SIGINT);
    EXPECT_EQ(signals.abandon_signal(), SIGINT);
}

TEST(StopSignals, TermAndHangUpAbandonAtOnceAndTheFirstOneCounts) {
    for (const int first : {SIGTERM, SIGHUP}) {
        const record::StopSignals signals;
        std::raise(first);
        // The other signal follows, so a handler that overwrote the first number would fail here.
        // The second pass also needs a new StopSignals to start from 0, with nothing kept from the
        // pass before.
        std::raise(first == SIGTERM ? SIGHUP : SIGTERM);
        EXPECT_FALSE(signals.stop_requested()) << first;
        EXPECT_EQ(signals.abandon_signal(), first);
    }
}

TEST(StopSignals, AClosedPipeIsNotedAndNeverKillsTheProgram) {
    {
        // The inner block ends this object's life before the dispositions are read below, since
        // its destructor is what puts them back.
        const record::StopSignals signals;
        EXPECT_FALSE(signals.output_closed());
        std::raise(SIGPIPE);
        EXPECT_TRUE(signals.output_closed());
    }
    // Afterwards SIGPIPE stays ignored (standard output may be flushed into
    // a closed pipe at exit), while SIGINT has its handler of before back.
    struct sigaction now {};
    // With a null new action, sigaction only reads the current disposition and changes nothing.
    sigaction(SIGPIPE, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
    sigaction(SIGINT, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

TEST(StopSignals, ASignalIgnoredAtTheStartStaysIgnored) {
    // As nohup leaves SIGHUP
    std::signal(SIGHUP, SIG_IGN);
    {
        const record::StopSignals signals;
        std::raise(SIGHUP);
        EXPECT_EQ(signals.abandon_signal(), 0);
    }
    struct sigaction now {};
    sigaction(SIGHUP, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
    // Dispositions belong to the whole process. If SIGHUP stayed ignored, later objects would
    // leave it so, and the SIGHUP case of the abandoned recordings below would see no signal.
    std::signal(SIGHUP, SIG_DFL);
}

// The status and message of what `body` throws.
template <typename Body>
std::pair<int, std::string> failure_of(Body body) {
    try {
        body();
    } catch (const errors::Failure& failure) {
        return {failure.status, failure.what()};
    }
    return {0, ""};
}

TEST(RecordingStops, CtrlCEndsTheRunAndTellsTheFramesTheFileHolds) {
    record::RecordingStops stops("take.raw", false);
    for (int frame = 0; frame < 37; ++frame) {
        stops.before_frame();
        stops.frame_written();
    }
    std::raise(SIGINT);
    EXPECT_THROW(stops.before_frame(), pc::RunEnded);
    EXPECT_NO_THROW(stops.before_finish());
    EXPECT_EQ(
        failure_of([&] { stops.after_finish(3000); }),
        std::make_pair(errors::STATUS_ENDED_EARLY,
                       std::string("stopped by Ctrl-C: 37 of 3000 frames written to take.raw")));
}

TEST(RecordingStops, CtrlCBeforeTheFirstFrameKeepsNothing) {
    record::RecordingStops stops("take.raw", false);
    std::raise(SIGINT);
    EXPECT_THROW(stops.before_frame(), pc::RunEnded);
    // With no frame counted there is nothing to complete, so before_finish() itself throws, with
    // status 128 + 2 = 130 instead of STATUS_ENDED_EARLY.
    EXPECT_EQ(failure_of([&] { stops.before_finish(); }).first, 128 + SIGINT);
}

TEST(RecordingStops, AnAbandonedRecordingSaysWhatBecameOfTheOutput) {
    struct Case {
        const char* out;
        bool in_place;
        int signal;
        const char* message;
    };
    const Case cases[] = {
        {"take.raw", false, SIGTERM,
         "SIGTERM: recording abandoned after 5 frames, take.raw left as it was"},
        {"take.raw", false, SIGHUP,
         "SIGHUP: recording abandoned after 5 frames, take.raw left as it was"},
        {"-", false, SIGTERM,
         "SIGTERM: recording abandoned after 5 frames sent to standard output"},
        {"f%04d.png", true, SIGTERM,
         "SIGTERM: recording abandoned after 5 frames, the pictures written kept as f%04d.png"},
    };
    for (const Case& c : cases) {
        record::RecordingStops stops(c.out, c.in_place);
        for (int frame = 0; frame < 5; ++frame) stops.frame_written();
        std::raise(c.signal);
        EXPECT_EQ(failure_of([&] { stops.before_frame(); }),
                  std::make_pair(128 + c.signal, std::string(c.message)));
        // A write that the signal interrupted is told as the signal too.
        EXPECT_EQ(failure_of([&] { stops.explain(errors::OutputError("Interrupted")); }).first,
                  128 + c.signal);
    }
}

TEST(RecordingStops, AClosedPipeIsToldCalmlyButAFullDiskAsItIs) {
    {
        record::RecordingStops stops("-", false);
        for (int frame = 0; frame < 812; ++frame) stops.frame_written();
        std::raise(SIGPIPE);
        EXPECT_EQ(failure_of([&] { stops.explain(errors::OutputError("Broken pipe")); }),
                  std::make_pair(
                      errors::STATUS_OUTPUT_CLOSED,
                      std::string("the reader of standard output went away after 812 frames")));
    }
    {
        // A regular file never meets a closed pipe: its failure is its own.
        record::RecordingStops stops("take.raw", false);
        std::raise(SIGPIPE);
        EXPECT_THROW(stops.explain(errors::OutputError("cannot write take.raw: No space left")),
                     errors::OutputError);
    }
}

}  // namespace
