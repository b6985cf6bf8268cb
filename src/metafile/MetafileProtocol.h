#pragma once

// What the metafile helper and the picture loader agree on. The helper is run as
//     vetroslov-metafile emf|wmf <metafile> <output file>
// and, on success, writes to the output file a 12-byte header (the magic, then the width and
// the height as 32-bit numbers) followed by the pixels: height rows of width opaque 0xffRRGGBB
// values, top row first. Numbers are in the machine's own byte order: both ends run here.

#include <cstdint>

namespace metafile {

inline constexpr char Magic[4] = {'V', 'M', 'F', '1'};
inline constexpr int HeaderSize = 12;

// The largest picture anyone loads: 100 megapixels, a 10,000 by 10,000 scan.
inline constexpr std::int64_t MaxPixels = 100'000'000;

// Metafile sizes are given at this many pixels per inch.
inline constexpr int PixelsPerInch = 96;

// The helper's exit codes; anything else (or a crash) is a failure of the helper itself.
enum ExitCode : int {
    Rendered = 0,
    Damaged = 2,     // not a metafile of the kind, or the parser refused it
    TooLarge = 3,    // more than MaxPixels
    ZeroSize = 4,    // a width or height of no pixels
    NoMemory = 5,    // the picture could not be allocated
    WriteFailed = 6, // the output file could not be written
    Usage = 64,
};

} // namespace metafile
