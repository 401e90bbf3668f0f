#!/usr/bin/env bash
# The desktop entry, the AppStream metadata and the manual page as their own validators see
# them: desktop-file-validate and appstreamcli say nothing against them, groff -ww renders the
# manual page without a warning, and the page names every option the program takes, its keys,
# its files, its exit statuses and its environment.
# Usage: dist.sh <build-dir> <source-dir> [<version> <built-for data folder>]
set -u
build=$1
src=$2
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
pass() { echo "ok: $*"; }

out=$(desktop-file-validate "$src/dist/ash-moors.desktop" 2>&1)
status=$?
[ "$status" = 0 ] && [ -z "$out" ] && pass "desktop-file-validate: nothing to say" ||
    fail "desktop-file-validate (status $status): $out"

# Errors and warnings fail; the one note it keeps (cid-maybe-not-rdns: the ID's domain has a
# top-level name it does not know) is shown.
out=$(appstreamcli validate --no-net "$build/ash-moors.metainfo.xml" 2>&1)
status=$?
echo "$out" | sed 's/^/  appstreamcli: /'
[ "$status" = 0 ] && ! echo "$out" | grep -q '^[EW]:' && pass "appstreamcli validate: no error or warning" ||
    fail "appstreamcli validate (status $status)"
grep -q "<launchable type=\"desktop-id\">ash-moors.desktop</launchable>" "$build/ash-moors.metainfo.xml" ||
    fail "the metadata does not launch ash-moors.desktop"
grep -q "@[A-Z_]*@" "$build/ash-moors.metainfo.xml" && fail "an unset placeholder in the metadata"

page="$build/ash-moors.6"
err=$(groff -ww -man -Tutf8 -z "$page" 2>&1)
[ -z "$err" ] && pass "groff -ww: no warning" || fail "groff -ww: $err"
if command -v man >/dev/null; then
    err=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$err" ] && pass "man -l --warnings: no warning" || fail "man -l: $err"
fi
text=$(groff -man -Tutf8 -P-cbou "$page" 2>/dev/null)
# Every long option the program's option table has, and those the page promises.
options=$(sed -n 's/.*{ *"\([a-z][a-z-]*\)", *\(no_argument\|required_argument\|optional_argument\).*/\1/p' \
    "$src"/src/*.cpp "$src"/src/*/*.cpp | sort -u)
for word in $options seed new records help version; do
    echo "$text" | grep -qE -- "--$word\b" || fail "the manual page does not name --$word"
done
for word in "?" F1 F11 Alt+Enter F2 '\$XDG_DATA_HOME/ash-moors/' '~/.local/share/ash-moors/' \
    save records settings SDL_VIDEODRIVER XDG_DATA_HOME "EXIT STATUS"; do
    echo "$text" | grep -qF -- "${word//\\/}" || fail "the manual page does not name $word"
done
for status in 0 1 2; do
    echo "$text" | sed -n '/^EXIT STATUS/,/^ENVIRONMENT/p' | grep -qE "^ +$status( |$)" ||
        fail "the manual page gives no exit status $status"
done
grep -q "@[A-Z_]*@" "$page" && fail "an unset placeholder in the manual page"

[ "$failures" = 0 ] || { echo "$failures checks failed"; exit 1; }
echo "dist: ok"
