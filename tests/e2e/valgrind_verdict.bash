# The verdict on a valgrind run (its --xml-file), shared by memory.sh and leak_verdict.sh.
#
# A definitely lost block, or a memory error, is the program's own when the innermost frame of
# its stack that lies outside the allocator and the libraries that hand memory to their caller
# (valgrind's preload, libc, libstdc++, SDL) is a frame of the program. A block that the GL
# driver, X or D-Bus allocated in its own code is theirs, even when the program's frames lie
# below it (the driver keeps compiled shaders and its screen from calls of the game's own
# start-up and draws, and the set of such blocks varies from run to run): those are counted
# and reported by library, never judged.
#
# Usage: valgrind_verdict XML PROGRAM; prints the report and sets `own_leaks`, `own_errors`
# (the program's own records, with their stacks) and `library_leaks` (one line).
valgrind_verdict() {
    local xml="$1" program="$2" records
    records=$(awk -v program="$program" '
        function value(line) { sub(/^[^>]*>/, "", line); sub(/<.*$/, "", line); return line }
        function pass_through(obj) {
            return obj ~ /\/vgpreload_[^\/]*\.so$/ || obj ~ /\/libc\.so/ ||
                   obj ~ /\/libstdc\+\+\.so/ || obj ~ /\/libSDL2[^\/]*\.so/
        }
        /<error>/ { in_error = 1; kind = ""; what = ""; bytes = 0; stacks = 0; owner = "";
                    trace = ""; frames = 0; obj = ""; fn = "" }
        !in_error { next }
        /<kind>/ { kind = value($0) }
        /<text>|<what>/ && what == "" { what = value($0) }
        /<leakedbytes>/ { bytes = value($0) }
        /<stack>/ { stacks++ }
        /<frame>/ { obj = "(no object)"; fn = "???" }
        /<obj>/ { obj = value($0) }
        /<fn>/ { fn = value($0) }
        /<\/frame>/ && stacks == 1 {
            if (++frames <= 16) trace = trace "\037      " fn " (" obj ")"
            if (owner == "" && !pass_through(obj)) owner = obj == program ? "own" : obj
        }
        /<\/error>/ {
            in_error = 0
            if (owner == "") owner = "(the libraries that pass memory on)"
            leak = kind == "Leak_DefinitelyLost"
            if (kind ~ /^Leak_/ && !leak) next
            if (owner == "own") print (leak ? "own-leak" : "own-error") "\t" what trace
            else if (leak) print "library-leak\t" bytes "\t" owner
        }' "$xml")
    own_leaks=$(printf '%s\n' "$records" | awk -F'\t' '$1 == "own-leak" { print "  " $2 }' |
        tr '\037' '\n')
    own_errors=$(printf '%s\n' "$records" | awk -F'\t' '$1 == "own-error" { print "  " $2 }' |
        tr '\037' '\n')
    library_leaks=$(printf '%s\n' "$records" | awk -F'\t' '$1 == "library-leak" {
            n++; bytes += $2; name = $3; sub(/^.*\//, "", name); per[name] += $2 }
        END {
            printf "%d records, %d bytes", n, bytes
            sep = ": "
            for (name in per) { printf "%s%s %d", sep, name, per[name]; sep = ", " }
        }')
}
