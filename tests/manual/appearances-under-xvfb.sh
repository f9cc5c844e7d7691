#!/usr/bin/env bash
# Every window in the dark and the light appearance, from start and after switching both ways, with the orange
# and the blue accent, through a real X server with a window manager (openbox), as a user meets them:
# screenshots to look at.
# Usage: [XVFB_DISPLAY=93] tests/manual/appearances-under-xvfb.sh [BUILD_DIR]
#        (needs xvfb, openbox, xdotool, vips, exiftool, x11-apps' xwd)
#
#   for each accent (orange, blue) and each appearance to start in (dark, light):
#     start Quorl on a folder of photos (one with a camera and a place, one rejected), the folder a favourite,
#     with an external editor, a copy destination, a backup and an import backup (their rows in Settings are
#     made in the first appearance and must follow both switches)
#                 => main-grid, main-loupe (a long name in the File row), main-loupe-map-link (the info
#                    panel's map link), filter-sort and filter-sort-menu (the menu open)
#     Ctrl+,      => settings-general, settings-editors, settings-destinations, settings-import
#     click the other appearance, then back again: after each switch the same main window, menu and pages
#     Ctrl+Shift+I, a folder chosen, Return
#                 => import (the window ready), import-summary (after the import)
#   for each of the Quorl Orange, Amber, Green and Blue accents and each appearance (dark, light), on a folder
#   of camera-sized photos:
#                 => accent-<accent>-<appearance>-pick (the loupe, the first photo picked: the info panel's
#                    Pick switched on), -tiles (the send panel: Copy, Move and Export on the accent), -progress
#                    (the progress window while the tile's export of every photo runs), -chooser (Settings ›
#                    External Editors › Add Editor…, its first application chosen)
#   the shots are BUILD_DIR/xvfb-shots/appearances/<accent>-<start>-<step>-<what>.png; every control's state
#   (check boxes on and off, the chosen segment, the symbols) is to be told in each, and every symbol and text
#   read: the folder and drive symbols and the remove buttons of the rows on Settings › Destinations and
#   Settings › Import, the sidebar's star and review ring, the send panel's red rejects row.
#   On the accent: the tiles' and the Pick's labels and symbols read at 4.5:1, the chooser's chosen row stands
#   3:1 apart from the list and its name reads on it, the progress window's symbols stand 3:1 apart from their
#   cards. (The contrast test in CTest measures the same windows with every accent.)
# Where the clicks land is measured on Quorl's windows as they open at the top-left of a 1600 × 1000 screen;
# a layout change may move them: the variables below say where.
set -euo pipefail
build=$(realpath "${1:-build}")
# The Filter & Sort button in the main window's toolbar, and the Appearance segments of Settings › General.
FILTER_X=${FILTER_X:-1100}
FILTER_Y=${FILTER_Y:-39}
LIGHT_X=${LIGHT_X:-307}
DARK_X=${DARK_X:-387}
APPEARANCE_Y=${APPEARANCE_Y:-66}
# The Send button of the main window's toolbar.
SEND_X=${SEND_X:-1198}
SEND_Y=${SEND_Y:-39}
# The import window's "Import From Folder…" button.
FOLDER_BUTTON_X=${FOLDER_BUTTON_X:-160}
FOLDER_BUTTON_Y=${FOLDER_BUTTON_Y:-147}
# On the screen, in the send panel: the "All" scope and the Export tile; in Settings › External Editors with
# no editor yet: "Add Editor…".
ALL_X=${ALL_X:-1352}
ALL_Y=${ALL_Y:-137}
EXPORT_X=${EXPORT_X:-1359}
EXPORT_Y=${EXPORT_Y:-522}
ADD_EDITOR_X=${ADD_EDITOR_X:-86}
ADD_EDITOR_Y=${ADD_EDITOR_Y:-132}

work=$(mktemp -d "$build/xvfb-appearances-XXXXXX")
shots=$build/xvfb-shots/appearances
mkdir -p "$work/home/config/Quorl" "$work/runtime" "$work/pics" "$work/card/DCIM" "$shots" \
    "$work/places/Destination" "$work/places/Backup" "$work/places/Import backup" "$work/shoot" "$work/exports"
chmod 700 "$work/runtime"
rm -f "$shots"/*.png
for n in 1 2 3 4; do vips gaussnoise "$work/pics/IMG_000$n.jpg" 640 427; done
exiftool -q -overwrite_original -Make=ACME -Model=X100 -ExposureTime=1/250 -GPSLatitude=48.8566 \
    -GPSLatitudeRef=N -GPSLongitude=2.3522 -GPSLongitudeRef=E "$work/pics/IMG_0001.jpg"
mv "$work/pics/IMG_0004.jpg" "$work/pics/2024-06-15_summit_sunrise_panorama_final.jpg"
for n in 1 2; do vips black "$work/card/DCIM/DSC_000$n.jpg" 64 48; done
settings=$work/home/config/Quorl/settings.json
# The settings a run starts with: the appearance, the accent, the lists of locations (each a JSON text inside
# the settings' JSON), the folder a favourite and one photo rejected.
write_settings() { # appearance, accent
    local destination="[{\\\"name\\\": \\\"Destination\\\", \\\"path\\\": \\\"$work/places/Destination\\\"}]"
    local backup="[{\\\"name\\\": \\\"Backup\\\", \\\"path\\\": \\\"$work/places/Backup\\\"}]"
    local import="[{\\\"name\\\": \\\"Import backup\\\", \\\"path\\\": \\\"$work/places/Import backup\\\"}]"
    local editor="[{\\\"id\\\": \\\"{9b4a3c1e-0000-4000-8000-000000000001}\\\", \\\"name\\\": \\\"Viewer\\\", \\\"appPath\\\": \\\"/usr/share/applications/missing.desktop\\\"}]"
    cat >"$settings" <<JSON
{"appearance": "$1", "accentHex": "$2", "externalEditors": "$editor",
 "sendDestinations": "$destination", "sendBackups": "$backup", "sendBackupEnabled": true,
 "importBackups": "$import", "importBackupEnabled": true, "sidebarFolders": ["$work/pics"]}
JSON
}

here=$(dirname "$(realpath "$0")")
. "$here/x-session.sh"
unset DBUS_SESSION_BUS_ADDRESS
start_x_session "${XVFB_DISPLAY:-93}"
openbox >/dev/null 2>&1 &
sleep 1

# A screenshot of one window; of the screen where a menu or a panel stands over it.
shot() { # window, name
    sleep 1
    xwd -id "$1" -silent >"$work/shot.xwd"
    xwd_to_png "$work/shot.xwd" "$shots/$2.png"
    echo "shot $shots/$2.png"
}
screen_shot() { # name
    sleep 2
    xwd -root -silent >"$work/shot.xwd"
    xwd_to_png "$work/shot.xwd" "$shots/$1.png"
    echo "shot $shots/$1.png"
}

# The main window in the grid and in the loupe with its info panel, and the Filter & Sort menu open.
main_window() { # prefix
    xdotool windowactivate --sync "$main" key g
    shot "$main" "$1-main-grid"
    xdotool windowactivate --sync "$main" mousemove --window "$main" --sync "$FILTER_X" "$FILTER_Y" click 1
    sleep 1
    # The menu is a window of its own, above the main window.
    shot "$(xdotool search --onlyvisible --pid "$quorl" | tail -1)" "$1-filter-sort-menu"
    screen_shot "$1-filter-sort"
    xdotool key Escape
    sleep 0.5
    xdotool windowactivate --sync "$main" key Home key l
    shot "$main" "$1-main-loupe"
    xdotool windowactivate --sync "$main" key Right
    shot "$main" "$1-main-loupe-map-link"
    xdotool windowactivate --sync "$main" key g
}

# The send panel open below the Send button, the Size list open in it.
send_panel() { # prefix
    xdotool windowactivate --sync "$main" mousemove --window "$main" --sync "$SEND_X" "$SEND_Y" click 1
    screen_shot "$1-send-panel"
    xdotool key Escape
    sleep 0.5
}

open_settings() {
    xdotool windowactivate --sync "$main" key ctrl+comma
    sleep 1
    settings_window=$(window_of '^Settings$')
    xdotool windowmove --sync "$settings_window" 0 0
    xdotool windowactivate --sync "$settings_window"
}

# Every page of Settings, General first and last.
settings_pages() { # prefix
    open_settings
    for page in general editors destinations import; do
        shot "$settings_window" "$1-settings-$page"
        xdotool windowactivate --sync "$settings_window" key ctrl+Tab
    done
}

for accent in orange blue; do
  hex=$([[ $accent == orange ]] && echo "#F0603A" || echo "#2F6FEB")
  for start in dark light; do
    other=$([[ $start == dark ]] && echo light || echo dark)
    write_settings "$start" "$hex"
    "$build/quorl" "$work/pics" >"$work/quorl-$accent-$start.log" 2>&1 &
    quorl=$!
    main=$(window_of '^pics$')
    xdotool windowmove --sync "$main" 0 0
    # A photo rejected (the send panel's red row); the folder is a favourite (the sidebar's star in the accent).
    xdotool windowactivate --sync "$main" key g key End key u key x key Home
    sleep 0.5
    main_window "$accent-$start-1-start"
    send_panel "$accent-$start-1-start"
    settings_pages "$accent-$start-1-start"

    step=2
    for switch in "$other" "$start"; do
        open_settings
        x=$([[ $switch == dark ]] && echo "$DARK_X" || echo "$LIGHT_X")
        xdotool mousemove --window "$settings_window" --sync "$x" "$APPEARANCE_Y" click 1
        sleep 1
        check "the appearance is stored" "$(grep -o "\"appearance\": *\"$switch\"" "$settings" | tr -d ' ')" \
            "\"appearance\":\"$switch\""
        settings_pages "$accent-$start-$step-to-$switch"
        xdotool windowactivate --sync "$settings_window" key ctrl+w
        sleep 0.5
        check "Ctrl+W closed Settings" "$(xdotool search --onlyvisible --name '^Settings$' | wc -l)" "0"
        main_window "$accent-$start-$step-to-$switch"
        send_panel "$accent-$start-$step-to-$switch"
        step=$((step + 1))
    done

    # The import window, ready on a folder, then its summary.
    xdotool windowactivate --sync "$main" key ctrl+shift+i
    sleep 2
    import_window=$(xdotool getactivewindow)
    xdotool windowmove --sync "$import_window" 0 0
    xdotool mousemove --window "$import_window" --sync "$FOLDER_BUTTON_X" "$FOLDER_BUTTON_Y" click 1
    sleep 1.5
    screen_shot "$accent-$start-4-import-folder-panel"
    xdotool type --delay 20 "$work/card"
    xdotool key Return
    sleep 2
    shot "$import_window" "$accent-$start-4-import"
    xdotool windowactivate --sync "$import_window" key Return
    sleep 4
    shot "$import_window" "$accent-$start-5-import-summary"
    xdotool windowactivate --sync "$import_window" key ctrl+w
    sleep 0.5
    check "Ctrl+W closed the import window" "$(xdotool search --onlyvisible --name '.*' | grep -cx "$import_window" || true)" "0"
    kill $quorl 2>/dev/null || true
    wait $quorl 2>/dev/null || true
  done
done
# The controls on the accent, with the default accent, those white reads worst (Amber) and best (Blue) on, and
# Green: a folder of camera-sized photos, so that exporting them all takes seconds and the progress window
# shows it running.
noise_jpeg "$work/shoot/DSC_0001.jpg"
for n in $(seq -w 2 24); do cp "$work/shoot/DSC_0001.jpg" "$work/shoot/DSC_00$n.jpg"; done
for accent in orange amber green blue; do
  case $accent in
    orange) hex="#F0603A" ;; amber) hex="#E6A23C" ;; green) hex="#0F9D74" ;; blue) hex="#2F6FEB" ;;
  esac
  for appearance in dark light; do
    name=accent-$accent-$appearance
    rm -rf "${work:?}/exports/"*
    cat >"$settings" <<JSON
{"appearance": "$appearance", "accentHex": "$hex", "exportFolder": "$work/exports",
 "sendDestinations": "[{\\"name\\": \\"Destination\\", \\"path\\": \\"$work/places/Destination\\"}]"}
JSON
    "$build/quorl" "$work/shoot" >"$work/quorl-$name.log" 2>&1 &
    quorl=$!
    main=$(window_of '^shoot$')
    xdotool windowmove --sync "$main" 0 0
    # The first photo in the loupe with its info panel, picked (which moves on to the next) and shown again.
    xdotool windowactivate --sync "$main" key g key Home key l key p key Left
    shot "$main" "$name-pick"
    # The send panel's tiles, then an export of every photo from its tile.
    xdotool windowactivate --sync "$main" key g mousemove --window "$main" --sync "$SEND_X" "$SEND_Y" click 1
    screen_shot "$name-tiles"
    xdotool mousemove --sync "$ALL_X" "$ALL_Y" click 1
    sleep 0.5
    xdotool mousemove --sync "$EXPORT_X" "$EXPORT_Y" click 1
    progress=
    for _ in $(seq 40); do
        progress=$(xdotool search --onlyvisible --name '^Quorl$' 2>/dev/null | head -1 || true)
        [[ -n $progress ]] && break
        sleep 0.1
    done
    check "the progress window shows the export" "${progress:+shown}" "shown"
    if [[ -n $progress ]]; then
        sleep 0.3
        xwd -id "$progress" -silent >"$work/shot.xwd"
        xwd_to_png "$work/shot.xwd" "$shots/$name-progress.png"
        echo "shot $shots/$name-progress.png"
    fi
    for _ in $(seq 120); do
        [[ -z $(xdotool search --onlyvisible --name '^Quorl$' 2>/dev/null || true) ]] && break
        sleep 0.5
    done
    # The editor chooser, its first application chosen with the keyboard.
    open_settings
    xdotool windowactivate --sync "$settings_window" key ctrl+Tab
    sleep 0.5
    xdotool mousemove --window "$settings_window" --sync "$ADD_EDITOR_X" "$ADD_EDITOR_Y" click 1
    chooser=$(window_of '^Choose Editor$')
    # The list fills once the applications' files are read.
    sleep 1
    xdotool windowactivate --sync "$chooser" key Down
    screen_shot "$name-chooser"
    xdotool key Escape
    kill $quorl 2>/dev/null || true
    wait $quorl 2>/dev/null || true
  done
done
echo "the shots: $shots"
