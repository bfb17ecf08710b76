// How many pictures the GIF and PNG sequence writers encode at once: one per
// core, from 2 to 12. Their libraries' compression (giflib's LZW, zlib's
// deflate) is most of their time, and each picture's starts afresh, so
// pictures are encoded on threads of their own and written in order: the
// same bytes as encoding them in turn. On 15 cores a GIF takes half the time
// with 4 at once, two fifths with 8, a third with 12.
#pragma once

#include <cstddef>

namespace record {

size_t encoder_threads();

}  // namespace record
