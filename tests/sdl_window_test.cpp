// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The window module's own code: whether a graphics card can draw OpenGL,
// found from the devices the process may open, before any OpenGL library
// is loaded.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "support/fixtures.hpp"
#include "window/sdl/software_opengl.hpp"

namespace {

using testing_support::TempDir;

// --- Whether a graphics card can draw OpenGL ----------------------------------------------

TEST(GraphicsDevice, OnlyARenderNodeOrNvidiasControlDeviceCounts) {
    struct Case {
        const char* name;
        std::vector<const char*> files;  // under a pretend /dev
        bool accessible;
    };
    for (const Case& c : std::vector<Case>{
             {"an empty /dev/dri", {}, false},
             {"a display controller alone (simpledrm)", {"dri/card0"}, false},
             {"a card with its render node", {"dri/card0", "dri/renderD128"}, true},
             {"a second card's render node only", {"dri/card1", "dri/renderD129"}, true},
             {"NVIDIA's driver without DRM", {"nvidiactl"}, true},
             {"NVIDIA's card device alone", {"nvidia0"}, false},
         }) {
        const TempDir devices;
        std::filesystem::create_directory(devices / "dri");
        for (const char* file : c.files) testing_support::write_file(devices / file, {});
        EXPECT_EQ(window::graphics_device_accessible(devices.path()), c.accessible) << c.name;
    }
}

TEST(GraphicsDevice, ADevicesDirectoryWithoutDriIsNoGraphicsCard) {
    const TempDir devices;
    EXPECT_FALSE(window::graphics_device_accessible(devices.path()));
    EXPECT_FALSE(window::graphics_device_accessible(devices / "missing"));
}

}  // namespace
