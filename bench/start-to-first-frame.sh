#!/usr/bin/env bash
# Whole-process measurement: from starting vesk-saver until its first frame is on a screen of
# WIDTHxHEIGHT under Xvfb, 20 times (bench/StartToFirstFrameBench.cpp).
# usage: bench/start-to-first-frame.sh [WIDTHxHEIGHT]      (default 3840x2160)
set -euo pipefail
cd "$(dirname "$0")/.."
screen=${1:-3840x2160}
source bench/saver-session.sh

"$build/bench/start_to_first_frame_bench"
