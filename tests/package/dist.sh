#!/usr/bin/env bash
# The desktop entry, the AppStream metadata and the manual page as their own validators see
# them: desktop-file-validate and appstreamcli say nothing against them, groff -ww renders the
# manual page without a warning, and the page names every option the program takes, its keys,
# every file of the player's folder, its exit statuses, its environment, where bugs go and who
# made it. The metadata's licences are the copyright file's, and it has a release for every
# version of the change log.
# Usage: dist.sh <build-dir> <source-dir> [<version> <built-for data folder>]
set -u
build=$1
src=$2
. "$src/tests/e2e/checks.bash"

out=$(desktop-file-validate "$src/dist/ash-moors.desktop" 2>&1)
status=$?
[ "$status" = 0 ] && [ -z "$out" ] && pass "desktop-file-validate: nothing to say" ||
    fail "desktop-file-validate (status $status): $out"

# Errors and warnings fail, with the network's checks and the pedantic ones; the one note it keeps
# (cid-maybe-not-rdns: the ID's domain has a top-level name it does not know) is shown.
out=$(appstreamcli validate --pedantic "$build/ash-moors.metainfo.xml" 2>&1)
status=$?
echo "$out" | sed 's/^/  appstreamcli: /'
[ "$status" = 0 ] && ! echo "$out" | grep -q '^[EW]:' && pass "appstreamcli validate: no error or warning" ||
    fail "appstreamcli validate (status $status)"
grep -q "<launchable type=\"desktop-id\">ash-moors.desktop</launchable>" "$build/ash-moors.metainfo.xml" ||
    fail "the metadata does not launch ash-moors.desktop"
grep -q "@[A-Z_]*@" "$build/ash-moors.metainfo.xml" && fail "an unset placeholder in the metadata"
meta="$build/ash-moors.metainfo.xml"
grep -q "<project_license>MIT</project_license>" "$meta" || fail "the metadata's project licence is not MIT"
grep -q "<metadata_license>CC0-1.0</metadata_license>" "$meta" || fail "the metadata's own licence is not CC0-1.0"
grep -q "<keyword>" "$meta" || fail "the metadata has no keywords"
for control in keyboard pointing touch gamepad; do
    grep -q "<control>$control</control>" "$meta" || fail "the metadata does not list $control"
done
grep -q "<url\|<image>" "$meta" && fail "an address in the metadata, where the game has no page yet"
grep -q '<content_rating type="oars-' "$meta" || fail "the metadata has no OARS content rating"
[ "$(grep -cE "<screenshot( |>)" "$meta")" = "$(grep -c "<caption>" "$meta")" ] ||
    fail "a screenshot without its caption"
# Each version of the change log, with its date, is a release of the metadata.
versions=0
while read -r version date; do
    versions=$((versions + 1))
    grep -q "<release version=\"$version\" date=\"$date\">" "$meta" ||
        fail "no release $version of $date in the metadata"
done < <(dpkg-parsechangelog -l "$src/debian/changelog" --format rfc822 --all |
    awk '/^Version:/ {v = $2} /^Date:/ {cmd = "date -u -d \"" substr($0, 7) "\" +%F"; cmd | getline d; close(cmd); print v, d}')
[ "$versions" -gt 0 ] || fail "no version read from the change log"
[ "$(grep -c "<release " "$meta")" = "$versions" ] || fail "the metadata has releases the change log lacks"

# The copyright file as Debian reads it: free for all of it, the metadata under its own licence.
copyright="$src/debian/copyright"
awk '/^Files: \*$/ {f = 1} f && /^License:/ {print; exit}' "$copyright" | grep -qx "License: Expat" ||
    fail "the copyright file does not give the program under Expat"
# The font's notice, quoted as its author wrote it, says "All Rights Reserved"; nothing else may.
awk '/^License: u-vga16$/ {q = 1; next} /^[A-Z][A-Za-z-]*:/ {q = 0} !q' "$copyright" |
    cat "$src/LICENSE" - | grep -qi "all rights reserved" && fail "all rights reserved, still"
# The notice that data/FONT-LICENSE quotes for the atlas is in the copyright file, word for word.
notice=$(sed -n '/^    Copyright © 2000, 2001 by Dmitry/,/Dmitry Bolkhovityanov\.$/p' "$src/data/FONT-LICENSE" |
    sed 's/^    //; s/^$/./' | tr -s ' ')
quoted=$(awk '/^License: u-vga16$/ {q = 1; next} /^[A-Z][A-Za-z-]*:/ {q = 0} q' "$copyright" |
    sed 's/^ //' | tr -s ' ')
[ -n "$notice" ] && [ "$notice" = "$quoted" ] ||
    fail "the copyright file lacks the atlas's notice that data/FONT-LICENSE quotes"
grep -q "^Copyright (c) [0-9]* Curse of Ash Moors developers$" "$src/LICENSE" ||
    fail "LICENSE has no copyright line of the game's developers"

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
    SDL_VIDEODRIVER XDG_DATA_HOME "EXIT STATUS"; do
    echo "$text" | grep -qF -- "${word//\\/}" || fail "the manual page does not name $word"
done
for status in 0 1 2; do
    echo "$text" | sed -n '/^EXIT STATUS/,/^ENVIRONMENT/p' | grep -qE "^ +$status( |$)" ||
        fail "the manual page gives no exit status $status"
done
# Every file the game keeps in the player's folder, as a tag of FILES.
files=$(echo "$text" | sed -n '/^FILES/,/^EXIT STATUS/p')
for name in save save.bad save.abandoned records settings lock save.new.XXXXXX settings.new.XXXXXX; do
    echo "$files" | grep -qE "^ +([^ ]+, )?$name(,| |$)" || fail "FILES does not name $name"
done
for section in BUGS AUTHORS "SEE ALSO"; do
    echo "$text" | grep -qx "$section" || fail "the manual page has no $section"
done
echo "$text" | sed -n '/^BUGS/,/^AUTHORS/p' | grep -q "save" || fail "BUGS does not ask for the save"
grep -q "@[A-Z_]*@" "$page" && fail "an unset placeholder in the manual page"

finish
