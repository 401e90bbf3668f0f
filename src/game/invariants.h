// The record invariants, checked by tests and the soak after any action.
#pragma once

// Returns nullptr when every invariant holds, else a description of the first broken
// one, kept in a static buffer until the next call.
const char *check_invariants(void);
// The same for any record, such as one just read from a file: every index the rules read from
// it lies inside its array, every item is of its kind's class and value, and health and damage
// lie within what the catalogues let a real game reach.
struct game;
const char *check_record(const struct game *g);
