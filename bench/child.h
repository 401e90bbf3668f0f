// Benchmarks that time or measure fresh processes: this program's own path, and a child run
// with its standard output on a pipe.
#pragma once

#include <limits.h>
#include <sys/types.h>
#include <unistd.h>

// This program's path, from /proc/self/exe; false when it cannot be read.
inline bool own_program_path(char *out, size_t size) {
    ssize_t n = readlink("/proc/self/exe", out, size - 1);
    if (n <= 0 || (size_t)n >= size - 1) return false;
    out[n] = 0;
    return true;
}

// Starts `program` with `argument` (or none, when null), its standard output on a pipe whose
// reading end goes into *out_fd. Gives the child's id, or -1.
inline pid_t start_child(const char *program, const char *argument, int *out_fd) {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipe_fds[1], 1);
        close(pipe_fds[0]);
        close(pipe_fds[1]);
        execl(program, program, argument, (char *)nullptr);
        _exit(127);
    }
    close(pipe_fds[1]);
    if (pid < 0) {
        close(pipe_fds[0]);
        return -1;
    }
    *out_fd = pipe_fds[0];
    return pid;
}
