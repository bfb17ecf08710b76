// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

#include "record/gif_image.hpp"

namespace record {

namespace {

// Encodes one frame as a complete little GIF in memory, then cuts away the start and the trailer
// so that only the frame's own blocks remain. giflib hands its output to append_bytes, which adds
// it to the result's vector. A failure returns early with giflib's code in error, and the bytes
// are then incomplete.
constexpr size_t GIF_TRAILER_BYTES = 1;

// Returns the full length because giflib takes a shorter count as a failed write.
int append_bytes(GifFileType* gif, const GifByteType* bytes, int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), bytes, bytes + length);
    return length;
}

// giflib's handles free what they hold only when closed.
struct GifHandle {
    GifFileType* gif = nullptr;
    ~GifHandle() {
        if (gif == nullptr) return;
        int ignored = 0;
        // This runs only on early returns, where the result already holds the code of the first
        // failure.
        EGifCloseFile(gif, &ignored);
    }
};

}  // namespace

std::array<GifColorType, GIF_PALETTE_SIZE> gif_palette() {
    std::array<GifColorType, GIF_PALETTE_SIZE> colours{};
    for (size_t i = 0; i < colours.size(); ++i) {
        colours[i] = {pc::DEFAULT_PALETTE[i].r, pc::DEFAULT_PALETTE[i].g, pc::DEFAULT_PALETTE[i].b};
    }
    return colours;
}

EncodedGifImage encode_gif_image(int screen_width, int screen_height,
                                 const picture::GifFrameImage& image) {
    EncodedGifImage encoded;
    // Declared after encoded, so that it is destroyed first: closing may still write into
    // encoded.bytes.
    GifHandle handle;
    handle.gif = EGifOpen(&encoded.bytes, append_bytes, &encoded.error);
    GifFileType* gif = handle.gif;
    if (gif == nullptr) return encoded;
    // A handle of its own starts with a screen descriptor and ends with a
    // trailer: the image is what lies between.
    EGifSetGifVersion(gif, true);
    std::array<GifColorType, GIF_PALETTE_SIZE> colours = gif_palette();
    ColorMapObject* map = GifMakeMapObject(GIF_PALETTE_SIZE, colours.data());
    const int put = EGifPutScreenDesc(gif, screen_width, screen_height, GIF_BITS_PER_PIXEL, 0, map);
    // giflib keeps a copy of its own, so the map is freed whether or not the call succeeded.
    GifFreeMapObject(map);
    if (put == GIF_ERROR) {
        encoded.error = gif->Error;
        return encoded;
    }
    // Everything written so far is dropped at the end: 6 bytes of signature, 7 of descriptor and
    // 48 of palette, 61 for 16 colours.
    const size_t start = encoded.bytes.size();
    GraphicsControlBlock control{};
    // The picture stays on the screen, so transparent pixels of the next frame show what was there
    // before.
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = image.delay_centiseconds;
    control.TransparentColor = image.transparent == picture::GIF_NO_TRANSPARENCY
                                   ? NO_TRANSPARENT_COLOR
                                   : image.transparent;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_ERROR ||
        EGifPutImageDesc(gif, image.left, image.top, image.width, image.height, false, nullptr) ==
            GIF_ERROR) {
        encoded.error = gif->Error;
        return encoded;
    }
    // giflib takes rows it may write to; they are copied.
    std::vector<GifPixelType> pixels(image.pixels.begin(), image.pixels.end());
    for (int y = 0; y < image.height; ++y) {
        GifPixelType* row =
            pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(image.width);
        if (EGifPutLine(gif, row, image.width) == GIF_ERROR) {
            encoded.error = gif->Error;
            return encoded;
        }
    }
    // Cleared before closing, or the destructor would close the same handle again.
    handle.gif = nullptr;
    if (EGifCloseFile(gif, &encoded.error) == GIF_ERROR) return encoded;
    encoded.error = 0;
    encoded.bytes.erase(encoded.bytes.begin(),
                        encoded.bytes.begin() + static_cast<ptrdiff_t>(start));
    // The trailer exists only once the handle is closed, so this cut has to follow EGifCloseFile.
    encoded.bytes.resize(encoded.bytes.size() - GIF_TRAILER_BYTES);
    return encoded;
}

}  // namespace record
