// A file read whole into memory, for the formats that are checked as one piece.
#pragma once

#include <stddef.h>

// The bytes of the regular file at `path`, read whole, in a buffer of malloc's (the caller frees
// it), with *size set; null when it cannot be read or is larger than `limit` bytes, with the
// reason in `why` (`why_size` bytes).
unsigned char *read_whole_file(const char *path, size_t limit, size_t *size, char *why,
                               size_t why_size);
