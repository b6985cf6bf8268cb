// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// What the picture helper and the picture loader agree on. The helper is started once, without
// arguments, and kept; each picture is one line on its standard input,
//     emf|wmf|gif|jpeg|bmp|ico|png|webp|tiff <picture> <output file>
// the files named by paths without blanks (the loader's descriptors under /proc). On success
// the helper writes to the output file a header (the magic, then the width, the height, QImage's
// number for the pixel format and the bytes per row, as 32-bit numbers) followed by height rows
// of that many bytes, top row first, and answers with the line "0" on standard output. Numbers
// are in the machine's own byte order: both ends run here. The output file is memory the loader
// shares with the helper, so the pixels cross once and the loader uses them where they lie.
//
// A helper that ends instead of answering gives its exit code as the answer for the picture
// under way: the helper ends so after every failure, and may after a success.

#include <cstdint>

namespace metafile {

inline constexpr char Magic[4] = {'V', 'P', 'X', '1'};
inline constexpr int HeaderSize = 20; // keeps the rows 32-bit aligned

// The largest picture anyone loads: 100 megapixels, a 10,000 by 10,000 scan.
inline constexpr std::int64_t MaxPixels = 100'000'000;

// Qt's limit for one decoded image, in megabytes: 100 megapixels at 32 bits are 381 MB;
// the rest is room for a decoder's own buffers.
inline constexpr int AllocationLimitMb = 512;

// Metafile sizes are given at this many pixels per inch.
inline constexpr int PixelsPerInch = 96;

// The helper's answers and exit codes; anything else is a failure of the helper itself. A crash
// ends it by a signal, in sanitizer builds too.
enum ExitCode : int {
    Rendered = 0,
    Damaged = 2,       // not a picture of the kind, or the parser refused it
    TooLarge = 3,      // more than MaxPixels
    ZeroSize = 4,      // a width or height of no pixels
    NoMemory = 5,      // the picture could not be allocated
    WriteFailed = 6,   // the output file could not be written
    Truncated = 7,     // the data ends before the picture it declares
    FileSizeLimit = 8, // the picture's memory is more than the file size limit allows
    Usage = 64,
};

} // namespace metafile
