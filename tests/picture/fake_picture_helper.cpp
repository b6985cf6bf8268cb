// SPDX-License-Identifier: GPL-2.0-or-later
// Picture helpers gone bad, for the loader's tests.
//     fake_picture_helper serve
// is kept as the real one is and answers every picture with one of 8 by 8 pixels whose grey is
// the picture file's first byte, except that it crashes on a file that begins with "crash" and
// hangs on one that begins with "hang".
//     fake_picture_helper shrink|escape-shrink|escape-write <kind> <picture> <output>
// answers a good 1000 by 1000 picture, then leaves a child behind that changes the memory of the
// answer once the loader has taken it:
// shrink: the child, in the helper's process group, cuts the memory to 20 bytes;
// escape-shrink: the same from a session of its own, out of the helper's group;
// escape-write: from a session of its own, through a writable mapping kept from the start.
// The child writes its process id to <picture>.child, and what became of its change ("done" or
// "refused") to <picture>.result.

#include "metafile/MetafileProtocol.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr std::uint32_t Side = 1000;
constexpr std::uint32_t RowBytes = Side * 4;
constexpr std::uint32_t Rgb32 = 4; // QImage::Format_RGB32
constexpr size_t Length = metafile::HeaderSize + size_t{RowBytes} * Side;

void note(const std::string& path, const std::string& text) {
    if (std::FILE* file = std::fopen(path.c_str(), "w")) {
        std::fputs(text.c_str(), file);
        std::fclose(file);
    }
}

bool writeGrey(const char* output, unsigned char grey) {
    constexpr std::uint32_t GreySide = 8;
    constexpr size_t GreyLength = metafile::HeaderSize + size_t{GreySide} * GreySide * 4;
    const int fd = open(output, O_RDWR);
    if (fd < 0 || ftruncate(fd, off_t(GreyLength)) != 0)
        return false;
    unsigned char bytes[GreyLength];
    const std::uint32_t fields[4] = {GreySide, GreySide, Rgb32, GreySide * 4};
    std::memcpy(bytes, metafile::Magic, sizeof metafile::Magic);
    std::memcpy(bytes + sizeof metafile::Magic, fields, sizeof fields);
    std::memset(bytes + metafile::HeaderSize, grey, GreyLength - metafile::HeaderSize);
    const bool written = pwrite(fd, bytes, GreyLength, 0) == ssize_t(GreyLength);
    close(fd);
    return written;
}

int serve() {
    char line[1024];
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
        char kind[64], picture[512], output[512];
        if (std::sscanf(line, "%63s %511s %511s", kind, picture, output) != 3)
            return 64;
        char start[5] = {};
        if (std::FILE* file = std::fopen(picture, "rb")) {
            if (std::fread(start, 1, sizeof start, file) == 0)
                start[0] = 0;
            std::fclose(file);
        }
        if (std::memcmp(start, "crash", 5) == 0) {
            std::signal(SIGSEGV, SIG_DFL); // past a sanitizer's own handler
            std::raise(SIGSEGV);
        }
        if (std::memcmp(start, "hang", 4) == 0)
            sleep(60);
        if (!writeGrey(output, static_cast<unsigned char>(start[0])))
            return 6;
        std::fputs("0\n", stdout);
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "serve")
        return serve();
    if (argc != 5)
        return 64;
    const std::string mode = argv[1];
    const std::string picture = argv[3];
    const int fd = open(argv[4], O_RDWR);
    if (fd < 0 || ftruncate(fd, off_t(Length)) != 0)
        return 6;
    auto* at = static_cast<unsigned char*>(
        mmap(nullptr, Length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    if (at == MAP_FAILED)
        return 6;
    const std::uint32_t fields[4] = {Side, Side, Rgb32, RowBytes};
    std::memcpy(at, metafile::Magic, sizeof metafile::Magic);
    std::memcpy(at + sizeof metafile::Magic, fields, sizeof fields);
    std::memset(at + metafile::HeaderSize, 0x80, Length - metafile::HeaderSize); // grey
    const bool keepsMapping = mode == "escape-write";
    if (!keepsMapping)
        munmap(at, Length);

    // The answer is given once the child is set: a picture, exit code 0.
    int ready[2];
    if (pipe(ready) != 0)
        return 6;
    const pid_t child = fork();
    if (child < 0)
        return 6;
    if (child > 0) {
        char byte = 0;
        if (read(ready[0], &byte, 1) != 1)
            return 6;
        note(picture + ".child", std::to_string(child));
        return 0;
    }
    if (mode != "shrink")
        setsid();
    if (write(ready[1], "x", 1) != 1)
        _exit(1);
    usleep(500'000); // the loader has taken the picture by now
    bool done = false;
    if (mode == "escape-write") {
        std::memset(at + metafile::HeaderSize, 0, Length - metafile::HeaderSize);
        done = true;
    } else {
        done = ftruncate(fd, 20) == 0;
    }
    note(picture + ".result", done ? "done" : "refused");
    _exit(0);
}
