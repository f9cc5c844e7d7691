#!/usr/bin/env bash
# The current photo's outline in the grid and the filmstrip, and the review and progress bars, measured as a real X
# server shows them: the contrast test's case on the xcb platform, which grabs its windows from the X server's
# screen. Prints the ratios it measured.
#
#   Amber, the default orange, Teal, Graphite and a custom yellow in the light appearance, Indigo, Blue and the
#   yellow in the dark one, switched while Quorl runs  => each outline and bar stands 3:1 apart from what is
#                                                         around it
#
# Usage: tests/manual/outline-contrast-under-xvfb.sh CONTRAST_TESTS   (the contrast_tests binary; needs xvfb;
#        exit 77: skipped without it)
set -euo pipefail
if ! command -v Xvfb >/dev/null; then
    echo "skipped: Xvfb is missing"
    exit 77
fi
binary=$(realpath "${1:?the contrast_tests binary}")
work=$(mktemp -d "$(dirname "$binary")/xvfb-outline-XXXXXX")
. "$(dirname "$(realpath "$0")")/x-session.sh"
unset DBUS_SESSION_BUS_ADDRESS
mkdir -p "$work/runtime"
chmod 700 "$work/runtime"
start_x_session
QT_QPA_PLATFORM=xcb "$binary" --gtest_filter=Contrast.TheCurrentPhotosOutlineAndTheBarsStandOutAfterEverySwitch
