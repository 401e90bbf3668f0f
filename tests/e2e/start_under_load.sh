#!/usr/bin/env bash
# Forty starts on two cores loaded by stress-ng, with short-lived X clients coming and going
# (the X server resets whenever the last one leaves): every start opens its window and ends
# with status 0. bench/start_under_load.sh makes the same run five hundred times.
# Usage: start_under_load.sh <path-to-ash-moors> <source-dir>
set -u
exec bash "$(realpath "$2")/bench/start_under_load.sh" "$1" "$2" 40
