#!/usr/bin/env bash
# Quorl's three entry points:
#   ./build.sh run [FOLDER]   install what is missing, build, start Quorl
#   ./build.sh test           install what is missing, build, run every test
#   ./build.sh bench [CORPUS] install what is missing, build, run the benchmarks (bench/run.sh makes a
#                             corpus on first use)
#   ./build.sh format [--check] format every C++ file with .clang-format, or only list those that differ
# QUORL_WERROR=1 makes the build treat warnings in Quorl's own sources as errors (CI sets it); =0 turns
# that off again in an existing build folder.
set -euo pipefail
cd "$(dirname "$0")"

# Every Debian package Quorl needs to build, test and benchmark, in one place.
PACKAGES=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libxcb1-dev
    libvips-dev libjpeg-dev libraw-dev libexiv2-dev liblcms2-dev libgeonames-dev libgeonames-common zlib1g-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-dejavu-core xvfb xauth x11-utils xdotool openbox
    libvips-tools libjpeg-turbo-progs libimage-exiftool-perl libraw-bin python3 rawtran-doc
    desktop-file-utils xdg-utils attr dosfstools fusefat bindfs python3-llfuse dbus-daemon dbus-bin x11-apps python3-pyatspi
    at-spi2-core dbus xclip
    clang libclang-rt-14-dev libxml2-dev libxml2-utils clang-format
)

BUILD_DIR=${QUORL_BUILD_DIR:-build}

install_missing() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    ((${#missing[@]} == 0)) && return 0
    echo "build.sh: installing ${missing[*]}"
    local sudo=()
    ((EUID == 0)) || sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

build() {
    local options=()
    case ${QUORL_WERROR:-} in
    '') ;;
    0) options+=(-DQUORL_WERROR=OFF) ;;
    *) options+=(-DQUORL_WERROR=ON) ;;
    esac
    if [[ ! -f $BUILD_DIR/build.ninja ]]; then
        cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${CMAKE_BUILD_TYPE:-Release}" "${options[@]}"
    elif ((${#options[@]})); then
        # An existing build folder takes the setting too, so that CI never builds with a stale one.
        cmake -S . -B "$BUILD_DIR" "${options[@]}" >/dev/null
    fi
    if ! cmake --build "$BUILD_DIR" -j "$(nproc)"; then
        # CMake 3.25's automoc can miss Q_OBJECT headers that arrive together with the CMakeLists change
        # naming their sources (a pull or merge), which ends in "undefined reference to vtable". Its
        # generated files are cheap to make again: drop them and build once more.
        echo "build.sh: build failed; regenerating moc files and trying once more" >&2
        find "$BUILD_DIR" -maxdepth 3 -type d -name '*_autogen' -prune -exec rm -rf {} +
        cmake --build "$BUILD_DIR" -j "$(nproc)"
    fi
}

# Tests never see the real home: every XDG folder points into the build tree (a real disk,
# because tmpfs on older kernels has no user extended attributes and the tag tests need them).
test_env() {
    local home
    home=$(realpath "$BUILD_DIR")/test-home
    rm -rf "$home"
    mkdir -p "$home"/{config,cache,data,state,runtime}
    chmod 700 "$home/runtime"
    export HOME=$home XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache XDG_DATA_HOME=$home/data XDG_STATE_HOME=$home/state
    export XDG_RUNTIME_DIR=$home/runtime QT_QPA_PLATFORM=offscreen
    unset DBUS_SESSION_BUS_ADDRESS DISPLAY WAYLAND_DISPLAY
}

cmd=${1:-run}
shift || true
case $cmd in
run)
    install_missing
    build
    exec "$BUILD_DIR/quorl" "$@"
    ;;
test)
    install_missing
    build
    test_env
    status=0
    ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)" "$@" || status=$?
    # A CTest test runs several cases of one suite (tests/TestGroups.cmake): name the cases that failed or
    # skipped, from their output.
    log=$BUILD_DIR/Testing/Temporary/LastTest.log
    if [[ -f $log ]]; then
        for outcome in SKIPPED FAILED; do
            cases=$(sed -nE "s/^\[  $outcome *\] ([^ ]+) \(.*/\1/p" "$log" | sort -u)
            [[ -z $cases ]] || printf 'build.sh: %s cases:\n%s\n' "${outcome,,}" "$(sed 's/^/    /' <<<"$cases")"
        done
        # A case that crashed or hung has a start and no outcome before its test's output ends.
        cases=$(awk '/^\[ RUN      \] /{open=$4} /^\[ +(OK|FAILED|SKIPPED) +\] /{open=""}
            /^<end of output>/{if (open != "") print open; open=""}' "$log" | sort -u)
        [[ -z $cases ]] || printf 'build.sh: cases that never ended (crash, timeout):\n%s\n' "$(sed 's/^/    /' <<<"$cases")"
    fi
    exit $status
    ;;
bench)
    install_missing
    build
    exec bench/run.sh "$BUILD_DIR" "$@"
    ;;
format)
    install_missing
    mapfile -t files < <(git ls-files '*.cpp' '*.h')
    if [[ ${1:-} == --check ]]; then
        clang-format --dry-run --Werror "${files[@]}"
    else
        clang-format -i "${files[@]}"
    fi
    ;;
fuzz)
    # The sidecar fuzz target for SECONDS (default 600), in a clang build of its own with ASan and UBSan.
    # The corpus it grows stays in that build folder; crashes land there too, named crash-*.
    install_missing
    fuzz_dir=${QUORL_FUZZ_DIR:-build-fuzz}
    if [[ ! -f $fuzz_dir/build.ninja ]]; then
        sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fsanitize=fuzzer-no-link"
        CC=clang CXX=clang++ cmake -S . -B "$fuzz_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORL_FUZZ=ON \
            -DCMAKE_C_FLAGS="$sanitizers" -DCMAKE_CXX_FLAGS="$sanitizers -fno-omit-frame-pointer" \
            -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
    fi
    cmake --build "$fuzz_dir" --target sidecar_fuzz -j "$(nproc)"
    mkdir -p "$fuzz_dir/sidecar-corpus"
    exec "$fuzz_dir/tools/fuzz/sidecar_fuzz" -dict=tools/fuzz/xmp.dict -max_total_time="${1:-600}" -max_len=8192 \
        -artifact_prefix="$fuzz_dir/" "$fuzz_dir/sidecar-corpus" tools/fuzz/seeds
    ;;
*)
    echo "usage: ./build.sh run [FOLDER] | test | bench [CORPUS] | format [--check] | fuzz [SECONDS]" >&2
    exit 2
    ;;
esac
