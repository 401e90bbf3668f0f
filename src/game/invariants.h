// The record invariants, checked by tests and the soak after any action.
#pragma once

// Returns nullptr when every invariant holds, else a description of the first broken
// one, kept in a static buffer until the next call.
const char *check_invariants(void);
