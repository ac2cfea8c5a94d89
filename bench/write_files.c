// SPDX-License-Identifier: MIT
// Writes COUNT files of BYTES bytes into DIR (DIR/00001.svg, ...) and does
// nothing else: what the kernel alone costs a one-thread batch, written the
// exporter's way (atomic: an unnamed file linked in when whole) or plainly
// (open, write, close under the final name).
//   write_files atomic|plain COUNT BYTES DIR
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int link_unnamed(int fd, int dir, const char *name)
{
    static int by_proc;  // without CAP_DAC_READ_SEARCH, as the exporter falls back
    if (!by_proc) {
        if (linkat(fd, "", dir, name, AT_EMPTY_PATH) == 0)
            return 0;
        if (errno != ENOENT)
            return -1;
        by_proc = 1;
    }
    char path[64];
    snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    return linkat(AT_FDCWD, path, dir, name, AT_SYMLINK_FOLLOW);
}

int main(int argc, char **argv)
{
    if (argc != 5 || (strcmp(argv[1], "atomic") != 0 && strcmp(argv[1], "plain") != 0)) {
        fprintf(stderr, "usage: write_files atomic|plain COUNT BYTES DIR\n");
        return 2;
    }
    const int atomic = strcmp(argv[1], "atomic") == 0;
    const long count = atol(argv[2]);
    const size_t bytes = (size_t)atol(argv[3]);
    char *data = malloc(bytes);
    const int dir = open(argv[4], O_DIRECTORY | O_RDONLY);
    if (!data || dir < 0) {
        perror("write_files");
        return 1;
    }
    memset(data, 'x', bytes);
    for (long i = 1; i <= count; ++i) {
        char name[32];
        snprintf(name, sizeof name, "%05ld.svg", i);
        const int fd = atomic ? openat(dir, ".", O_TMPFILE | O_WRONLY, 0644)
                              : openat(dir, name, O_CREAT | O_TRUNC | O_WRONLY, 0644);
        if (fd < 0 || write(fd, data, bytes) != (ssize_t)bytes || (atomic && link_unnamed(fd, dir, name) != 0) ||
            close(fd) != 0) {
            perror("write_files");
            return 1;
        }
    }
    return 0;
}
