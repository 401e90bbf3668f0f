# Shared by the whole-program tests: a private Xvfb, the game started under it, keys typed
# with xdotool, screenshots read back with xshot. Source it after setting `game` and `src`.
# Every process started here is ended by its own id when the script exits.
. "$src/tests/e2e/checks.bash"

work=$(mktemp -d /tmp/ash-e2e.XXXXXX)
# The player's folder (saved game, records, settings) of this test alone, never a real home's.
# fresh_player_folder gives the next start a new, empty one.
fresh_player_folder() {
    XDG_DATA_HOME=$(mktemp -d "$work/home.XXXXXX")
    export XDG_DATA_HOME
}
fresh_player_folder
xvfb_pid=""
wm_pid=""
game_pid=""
cleanup() {
    [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# A server of its own, on the first free display number (-displayfd picks it atomically, so
# tests running side by side never collide); its screen is XVFB_SCREEN (default 1600x900x24).
start_x() {
    Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1600x900x24}" -nolisten tcp 3>"$work/display" \
        >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    local i
    for i in $(seq 200); do
        [ -s "$work/display" ] && break
        sleep 0.05
    done
    [ -s "$work/display" ] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
    export DISPLAY=":$(head -n1 "$work/display")"
}

# A window manager, for what only one does: fullscreen. evilwm, small and needing no fonts
# beyond the server's built-in "fixed" (more fonts would change how SDL's error box behaves).
start_wm() {
    evilwm -fn fixed >"$work/wm.log" 2>&1 &
    wm_pid=$!
    sleep 1 # it claims the screen within a few hundred milliseconds; no property tells when
    kill -0 "$wm_pid" 2>/dev/null || { echo "the window manager did not start" >&2; cat "$work/wm.log" >&2; exit 1; }
}

# xshot is built beside the game.
build_xshot() {
    cp "$(dirname "$game")/xshot" "$work/xshot" || { echo "no xshot beside $game" >&2; exit 1; }
}

# start_game PROGRAM [DIR [ARGS...]]: runs PROGRAM with ARGS in the background from DIR
# (default: $work), with its standard output and error in $work/out and $work/err.
start_game() {
    local program="$1" dir="${2:-$work}"
    shift $(($# < 2 ? $# : 2))
    (cd "$dir" && exec "$program" "$@" >"$work/out" 2>"$work/err") &
    game_pid=$!
}

# wait_window [TITLE]: waits for the game's window (TITLE, default the game's name) and focuses
# it; sets `wid`.
wait_window() {
    wid=$(timeout 30 xdotool search --sync --onlyvisible --name "^${1:-Curse of Ash Moors}$" | head -n1)
    [ -n "$wid" ] || { echo "no game window appeared" >&2; cat "$work/err" >&2; exit 1; }
    xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
    # In the window, on the panel's right edge: over the map the hover would show a look line.
    xdotool mousemove --window "$wid" 1272 360
    sleep 0.3
}

# keys KEY...: types the keys one by one; the game takes one event per frame.
keys() {
    xdotool key --delay 40 "$@"
    sleep 0.25
}

# shot NAME [ARGS...]: screenshot into $work/NAME.png, with xshot's report on ARGS.
shot() {
    local name="$1"
    shift
    "$work/xshot" "$wid" "$work/$name.png" --atlas "$src/data/terminal8x8_gs_ro.png" "$@"
}

# read_text X Y N: the N glyph cells of text at (X, Y), as drawn right now.
read_text() {
    shot text "text:$1,$2,$3" | sed -n 's/^text:[^|]*|\(.*\)|$/\1/p'
}

# geometry: the window's size as the X server has it, WxH.
geometry() { xdotool getwindowgeometry "$wid" | sed -n 's/^ *Geometry: //p'; }

# wait_geometry WxH: up to five seconds for the window to take that size.
wait_geometry() {
    local i
    for i in $(seq 100); do
        [ "$(geometry)" = "$1" ] && return 0
        sleep 0.05
    done
    return 1
}

# wait_exit SECONDS: waits for the game to end; sets `status` (124 on a timeout).
wait_exit() {
    local i
    for i in $(seq $(($1 * 20))); do
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.05
    done
    if kill -0 "$game_pid" 2>/dev/null; then
        status=124 # stuck, maybe in a box: SIGTERM would only queue a quit event
        kill -KILL "$game_pid" 2>/dev/null
        wait "$game_pid" 2>/dev/null
    else
        wait "$game_pid"
        status=$?
    fi
    game_pid=""
}

# name_entry_row NAME: the name entry's row as drawn with NAME typed (read it at 288 376 34).
name_entry_row() { printf '| Enter your name: %-12s  |' "$1"; }

# quit_game [WHAT]: Return (from the name entry into play), then q, y; the game must end with
# status 0 within ten seconds, or WHAT (default "q, y") is reported with the status.
quit_game() {
    keys Return q y
    wait_exit 10
    [ "$status" = 0 ] || fail "${1:-q, y}: exit status $status"
}

# The error box, a window with the game's name narrower than the game's window (a search by name
# misses it; a walk over all does not).
error_box() {
    local w width
    for w in $(xdotool search --class '' 2>/dev/null); do
        [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "Curse of Ash Moors" ] || continue
        width=$(xdotool getwindowgeometry "$w" 2>/dev/null | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
        [ -n "$width" ] && [ "$width" -lt 1280 ] && { echo "$w"; return; }
    done
}

# dismiss_error_box: waits for the game to end. When the X server has fonts, SDL's error box
# waits for the user: it is focused and Return pressed on it, which answers its one button
# however wide the text makes the box. Without fonts the box fails at once and the program
# ends by itself. Sets `box_seen` (1 when a box was answered, with its width in pixels) and
# `status`.
dismiss_error_box() {
    box_seen=0
    local i box
    for i in $(seq 300); do
        kill -0 "$game_pid" 2>/dev/null || break
        box=$(error_box)
        if [ -n "$box" ]; then
            sleep 0.2
            box_seen="1, $(xdotool getwindowgeometry "$box" 2>/dev/null |
                sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p') pixels wide"
            xdotool windowfocus "$box" key Return 2>/dev/null
            sleep 0.3
        fi
        sleep 0.1
    done
    wait_exit 10
}
