#!/usr/bin/env bash
# Writes a deterministic, camera-like test corpus for the benchmarks.
#
#   bench/make-corpus.sh DIR [N]        N camera JPEGs (default 300; bench/run.sh asks for 60)
#
# Layout of DIR (about 2.9 GB with the defaults):
#   DCIM/100BENCH/IMG_0001.JPG …   N JPEGs, 6000x4000, q90 4:2:2, EXIF (capture time,
#                                  make/model, orientation 1/6/8, GPS on every third,
#                                  160px EXIF thumbnail), mtime = capture time
#   DCIM/101BENCH/DSC_0001.DNG+JPG RAW+JPEG pairs: synthetic 24 MP DNG (8-bit mosaic with a
#                                  linearisation table, full-size JPEG preview) and its JPEG
#   DCIM/102CANON/IMG_6001.CR2+JPG RAW+JPEG pairs: a real Canon EOS 30D CR2 (8 MP) from
#                                  Debian's rawtran-doc, re-dated per copy, and its JPEG
#   misc/                          PNG, HEIC, WebP, TIFF and JPEG XL files
#   MANIFEST.sha256                checksums of everything above, relative paths
#
# Pixels come from a few noise-built landscape scenes (plus the CR2's own photo), cropped,
# flipped, tinted and grained per image so that every file is distinct and JPEG sizes
# spread over 5-12 MB like real 24 MP photos. The same DIR and N give the same bytes.
#
# Environment: JOBS (parallel jobs, default nproc), DNG_PAIRS (6), CR2_PAIRS (10),
# SCENES (12), TMPDIR (scratch; default /dev/shm when writable, needs ~0.6 GB per job).
# Needs the Debian packages: libvips-tools libjpeg-turbo-progs libimage-exiftool-perl
# libraw-bin python3 rawtran-doc. The DNGs are wrapped by tests/viewer/mkdng.py, which the tests'
# DNG fixtures use too.
set -euo pipefail

W=6000 H=4000            # 24 MP, 3:2
SW=6400 SH=4400          # scenes are a little larger so that crops differ

hash() {  # hash I SALT -> deterministic 32-bit number
    local x=$(( ($1 * 2654435761 + $2 * 40503 + 12345) & 0xffffffff ))
    x=$(( (((x >> 16) ^ x) * 0x45d9f3b) & 0xffffffff ))
    x=$(( (((x >> 16) ^ x) * 0x45d9f3b) & 0xffffffff ))
    echo $(( (x >> 16) ^ x ))
}

stamp() { date -u -d "@$1" '+%Y:%m:%d %H:%M:%S'; }   # epoch -> EXIF date (zone-free)
T0=$(date -u -d '2024-06-15 07:30:00' +%s)             # first capture of the shoot

place() {  # place EPOCH DIR FILE… : stamp the files with the capture time, move them into DIR
    local t=$1 dir=$2; shift 2
    touch -d "$(date -u -d "@$t" '+%Y-%m-%d %H:%M:%S') +0200" "$@"
    mv "$@" "$dir/"
}

# --- scenes ---------------------------------------------------------------------------

scene() {  # scene S -> $T/scene-S.v (uchar RGB, SWxSH)
    local s=$1 d; d=$(mktemp -d "$T/scene$s.XXXX")
    if [[ $s == 0 && -n $CR2 ]]; then
        # The real photo, enlarged to scene size (soft, like a cropped-in shot).
        vips resize "$T/cr2.ppm" "$d/big.v" 1.874
        vips extract_area "$d/big.v" "$T/scene-0.v" 0 0 $SW $SH
        rm -rf "$d"; return
    fi
    (
    cd "$d"
    vips perlin p1.v $SW $SH --cell-size 1800 --seed $((s*10+1))
    vips perlin p2.v $SW $SH --cell-size 420 --seed $((s*10+2))
    vips perlin p3.v $SW $SH --cell-size 96 --seed $((s*10+3))
    vips perlin p4.v $SW $SH --cell-size 22 --seed $((s*10+4))
    vips worley w.v $SW $SH --cell-size 48 --seed $((s*10+5))
    vips xyz xy.v $SW $SH
    vips extract_band xy.v y.v 1; rm xy.v
    vips linear y.v yn.v "$(awk "BEGIN{print 1/$SH}")" 0; rm y.v
    # Hills against the sky: a wobbly horizon from the coarsest noise.
    vips linear p1.v h.v 0.30 "$(awk "BEGIN{print 0.36 + ($s % 5) * 0.05}")"; rm p1.v
    vips subtract yn.v h.v d.v; rm h.v
    vips linear d.v mask.v 60000 128 --uchar; rm d.v
    vips linear yn.v skyg.v "110 80 30" "55 115 200"; rm yn.v
    vips linear p2.v cl.v 70 0
    vips add skyg.v cl.v sky1.v; rm skyg.v cl.v
    vips linear p3.v cl2.v 14 0
    vips add sky1.v cl2.v sky.v; rm sky1.v cl2.v
    vips linear -- w.v wn.v 0.022 -0.22; rm w.v
    vips linear p2.v a.v 0.9 0; rm p2.v
    vips linear p3.v b.v 0.6 0; rm p3.v
    vips add a.v b.v ab.v; rm a.v b.v
    vips linear p4.v c.v 0.45 0; rm p4.v
    vips add ab.v c.v abc.v; rm ab.v c.v
    vips add abc.v wn.v lum.v; rm abc.v wn.v
    local pal off
    case $((s % 4)) in
        0) pal="140 150 95";  off="75 105 45";;
        1) pal="150 120 95";  off="120 92 60";;
        2) pal="140 140 135"; off="105 105 100";;
        3) pal="160 115 75";  off="145 88 40";;
    esac
    vips linear lum.v ground.v "$pal" "$off"; rm lum.v
    vips ifthenelse mask.v ground.v sky.v sc.v --blend; rm mask.v ground.v sky.v
    vips cast sc.v "$T/scene-$s.v.tmp.v" uchar
    )
    mv "$T/scene-$s.v.tmp.v" "$T/scene-$s.v"
    rm -rf "$d"
}

# render I W H DIR -> DIR/u.v: image I's crop of its scene, flipped, tinted and grained
render() {
    local i=$1 w=$2 h=$3 d=$4 s sigma g o src
    s=$(( i % SCENES ))
    local dx=$(( $(hash "$i" 1) % (SW - w + 1 > 401 ? 401 : SW - w + 1) ))
    local dy=$(( $(hash "$i" 2) % (SH - h + 1 > 401 ? 401 : SH - h + 1) ))
    sigma=$(awk -v r="$(hash "$i" 3)" 'BEGIN{printf "%.2f", 4 + (r % 800) / 100}')
    # Per-band gain around 1 and offsets that keep the noise's mean of 128 out of the result.
    read -r g o < <(awk -v a="$(hash "$i" 4)" -v b="$(hash "$i" 5)" -v c="$(hash "$i" 6)" 'BEGIN{
        g1 = 0.88 + (a % 250) / 1000; g2 = 0.88 + (b % 250) / 1000; g3 = 0.88 + (c % 250) / 1000
        printf "%.3f,%.3f,%.3f %.1f,%.1f,%.1f\n", g1, g2, g3, -128*g1, -128*g2, -128*g3 }')
    vips extract_area "$T/scene-$s.v" "$d/c.v" $dx $dy "$w" "$h"
    src=$d/c.v
    if (( $(hash "$i" 7) % 2 )); then vips flip "$d/c.v" "$d/f.v" horizontal; rm "$d/c.v"; src=$d/f.v; fi
    vips gaussnoise "$d/n.v" "$w" "$h" --sigma "$sigma" --mean 128 --seed "$i"
    vips cast "$d/n.v" "$d/n8.v" uchar; rm "$d/n.v"
    vips add "$src" "$d/n8.v" "$d/s.v"; rm "$src" "$d/n8.v"
    vips linear --uchar -- "$d/s.v" "$d/u.v" "${g//,/ }" "${o//,/ }"; rm "$d/s.v"
}

# exif_args I EPOCH -> exiftool arguments for a camera shot (one per line)
exif_args() {
    local i=$1 t=$2 dt orient=1 r
    dt=$(stamp "$t")
    (( i % 7 == 3 )) && orient=6
    (( i % 11 == 5 && orient == 1 )) && orient=8
    local makes=("Bench Optics" "Bench Optics" "Testar") models=("BO-24" "BO-24 II" "T7")
    local exps=(1/60 1/125 1/250 1/500 1/1000 1/2000) fs=(2.8 4.0 5.6 8.0 11.0)
    local isos=(100 200 400 800 1600 3200) fls=(24 35 50 85 135 200)
    r=$(hash "$i" 8)
    printf '%s\n' "-Make=${makes[i % 3]}" "-Model=${models[i % 3]}" \
        "-Software=Firmware 1.02" "-Artist=Bench" "-Copyright=Public domain test image" \
        "-DateTimeOriginal=$dt" "-CreateDate=$dt" "-ModifyDate=$dt" \
        "-SubSecTimeOriginal=$(( i % 10 == 3 ? 60 : 10 ))" "-OffsetTimeOriginal=+02:00" \
        "-Orientation#=$orient" "-ExposureTime=${exps[r % 6]}" "-FNumber=${fs[(r / 6) % 5]}" \
        "-ISO=${isos[(r / 30) % 6]}" "-FocalLength=${fls[(r / 180) % 6]}" \
        "-LensModel=BO ${fls[(r / 180) % 6]}mm F2.8" "-ExposureProgram#=3" "-ColorSpace#=1"
    if (( i % 3 == 0 )); then
        awk -v i="$i" 'BEGIN{
            printf "-GPSLatitude=%.6f\n-GPSLatitudeRef=N\n-GPSLongitude=%.6f\n-GPSLongitudeRef=E\n", 46.55 + i * 0.00037, 7.98 + i * 0.00051
            printf "-GPSAltitude=%d\n-GPSAltitudeRef#=0\n", 1500 + i }'
    fi
}

# --- jobs ---------------------------------------------------------------------------

job_jpeg() {  # one camera JPEG of DCIM/100BENCH
    local i=$1 d f t
    d=$(mktemp -d "$T/jpeg$i.XXXX")
    f=$d/$(printf 'IMG_%04d.JPG' "$i")
    # A shot every 41 s, the second half on the next day; every tenth shot
    # shares its second with the one before (a burst), told apart by SubSec.
    t=$(( T0 + 41 * i - (i % 10 == 3 ? 41 : 0) + (i > N / 2 ? 86400 : 0) ))
    render "$i" $W $H "$d"
    vips copy "$d/u.v" "$d/u.ppm"; rm "$d/u.v"
    cjpeg -quality 90 -sample 2x1 -outfile "$f" "$d/u.ppm"; rm "$d/u.ppm"
    vipsthumbnail "$f" -s 160 -o "$d/thumb.jpg[Q=75,strip]"
    mapfile -t args < <(exif_args "$i" "$t")
    exiftool -q -overwrite_original -JFIF:all= "${args[@]}" "-ThumbnailImage<=$d/thumb.jpg" "$f"
    place "$t" "$OUT/DCIM/100BENCH" "$f"
    rm -rf "$d"
}

job_dng() {  # one DNG+JPEG pair of DCIM/101BENCH
    local k=$1 i d base t orient
    i=$(( 1000 + k ))
    d=$(mktemp -d "$T/dng$k.XXXX")
    base=$d/$(printf 'DSC_%04d' "$k")
    t=$(( T0 + 3 * 86400 + 23 * k ))
    render "$i" $W $H "$d"
    vips copy "$d/u.v" "$d/u.ppm"
    cjpeg -quality 90 -sample 2x1 -outfile "$base.JPG" "$d/u.ppm"
    cjpeg -quality 75 -outfile "$d/preview.jpg" "$d/u.ppm"; rm "$d/u.ppm"
    vipsthumbnail "$base.JPG" -s 160 -o "$d/thumb.jpg[Q=75,strip]"
    # RGGB mosaic: even rows R G R G…, odd rows G B G B…
    vips xyz "$d/xy.v" $W $H
    vips extract_band "$d/xy.v" "$d/x.v" 0; vips extract_band "$d/xy.v" "$d/y.v" 1; rm "$d/xy.v"
    vips remainder_const "$d/x.v" "$d/xo.v" 2; vips remainder_const "$d/y.v" "$d/yo.v" 2
    rm "$d/x.v" "$d/y.v"
    vips extract_band "$d/u.v" "$d/r.v" 0; vips extract_band "$d/u.v" "$d/g.v" 1
    vips extract_band "$d/u.v" "$d/b.v" 2
    vips ifthenelse "$d/xo.v" "$d/b.v" "$d/g.v" "$d/odd.v"
    vips ifthenelse "$d/xo.v" "$d/g.v" "$d/r.v" "$d/even.v"
    vips ifthenelse "$d/yo.v" "$d/odd.v" "$d/even.v" "$d/cfa.v"
    vips rawsave "$d/cfa.v" "$d/cfa.raw"
    vips thumbnail "$d/u.v" "$d/th.v" 256 --height 256
    vips rawsave "$d/th.v" "$d/th.rgb"
    local tw th; tw=$(vipsheader -f width "$d/th.v"); th=$(vipsheader -f height "$d/th.v")
    orient=1; (( k % 4 == 2 )) && orient=6; (( k % 4 == 3 )) && orient=8
    mapfile -t args < <(exif_args "$i" "$t" | grep -v -e '^-Make=' -e '^-Model=' -e '^-Orientation')
    python3 "$HERE/../tests/viewer/mkdng.py" --cfa "$d/cfa.raw" --width $W --height $H \
        --preview "$d/preview.jpg" --thumb "$d/th.rgb" --thumb-width "$tw" --thumb-height "$th" \
        --make "Bench Optics" --model "BO-24" --orientation $orient --datetime "$(stamp "$t")" \
        -o "$base.DNG"
    exiftool -q -overwrite_original "${args[@]}" "$base.DNG"
    exiftool -q -overwrite_original -JFIF:all= "${args[@]}" -Make="Bench Optics" -Model=BO-24 \
        "-Orientation#=$orient" "-ThumbnailImage<=$d/thumb.jpg" "$base.JPG"
    place "$t" "$OUT/DCIM/101BENCH" "$base.DNG" "$base.JPG"
    rm -rf "$d"
}

job_cr2() {  # one CR2+JPEG pair of DCIM/102CANON, from the one real sample
    local k=$1 d base t dt orient
    d=$(mktemp -d "$T/cr2$k.XXXX")
    base=$d/$(printf 'IMG_%04d' $((6000 + k)))
    t=$(( T0 + 4 * 86400 + 17 * k )); dt=$(stamp "$t")
    orient=1; (( k % 4 == 2 )) && orient=6; (( k % 4 == 3 )) && orient=8
    cp "$CR2" "$base.CR2"
    exiftool -q -overwrite_original "-DateTimeOriginal=$dt" "-CreateDate=$dt" "-ModifyDate=$dt" \
        "-Orientation#=$orient" "$base.CR2"
    # The camera's JPEG: the raw developed once (see main), cropped to the 30D's JPEG size.
    cjpeg -quality 90 -sample 2x1 -outfile "$base.JPG" "$T/cr2-jpeg.ppm"
    vipsthumbnail "$base.JPG" -s 160 -o "$d/thumb.jpg[Q=75,strip]"
    exiftool -q -overwrite_original -TagsFromFile "$base.CR2" -all:all -JFIF:all= \
        "-ThumbnailImage<=$d/thumb.jpg" "$base.JPG"
    place "$t" "$OUT/DCIM/102CANON" "$base.CR2" "$base.JPG"
    rm -rf "$d"
}

job_misc() {  # the non-camera formats, built in scratch and moved into misc/
    local name=$1 d i
    d=$(mktemp -d "$T/misc-$name.XXXX")
    mkdir "$d/out"
    case $name in
        png)   # an export, a screenshot-sized render and a logo with alpha
            render 2001 3000 2000 "$d"; vips pngsave "$d/u.v" "$d/out/export-01.png"
            vips extract_area "$T/scene-3.v" "$d/c.v" 100 100 2560 1440
            vips pngsave "$d/c.v" "$d/out/screen-02.png"
            vips extract_area "$T/scene-5.v" "$d/l.v" 0 0 1024 1024
            vips perlin "$d/a.v" 1024 1024 --cell-size 256 --seed 77 --uchar
            vips bandjoin "$d/l.v $d/a.v" "$d/la.v"
            vips pngsave "$d/la.v" "$d/out/logo-alpha-03.png"
            ;;
        heic*) # phone shots, 12 MP, with EXIF and GPS
            i=${name#heic}
            render $((3000 + i)) 4032 3024 "$d"
            vips heifsave "$d/u.v" "$d/out/PHONE_000$i.HEIC" --Q 50 --compression hevc
            mapfile -t args < <(exif_args $((3000 + i)) $(( T0 + 2 * 86400 + 600 * i )) \
                | grep -v -e '^-Orientation' -e '^-Make=' -e '^-Model=' -e '^-Lens')
            exiftool -q -overwrite_original "${args[@]}" -Make="Bench Phone" -Model="BP 12" \
                "$d/out/PHONE_000$i.HEIC"
            ;;
        webp)
            for i in 1 2 3; do
                render $((4000 + i)) 3000 2000 "$d"
                vips webpsave "$d/u.v" "$d/out/web-0$i.webp" --Q 82
            done
            ;;
        tiff)  # 8-bit deflate, 8-bit LZW with predictor, 16-bit deflate
            render 5001 3000 2000 "$d"
            vips tiffsave "$d/u.v" "$d/out/scan-01.tif" --compression deflate
            render 5002 3000 2000 "$d"
            vips tiffsave "$d/u.v" "$d/out/scan-02.tif" --compression lzw --predictor horizontal
            render 5003 2000 1333 "$d"
            vips linear "$d/u.v" "$d/w.v" 257 0
            vips cast "$d/w.v" "$d/w16.v" ushort
            vips copy "$d/w16.v" "$d/rgb16.v" --interpretation rgb16
            vips tiffsave "$d/rgb16.v" "$d/out/scan-03-16bit.tif" --compression deflate
            ;;
        jxl)
            for i in 1 2; do
                render $((6000 + i)) 3000 2000 "$d"
                vips jxlsave "$d/u.v" "$d/out/art-0$i.jxl" --distance 1.0 --effort 4
            done
            ;;
    esac
    place $(( T0 + 5 * 86400 )) "$OUT/misc" "$d"/out/*
    rm -rf "$d"
}

# --- main -----------------------------------------------------------------------------

SELF=$(readlink -f "$0"); HERE=$(dirname "$SELF")

if [[ ${1:-} == _scene ]]; then scene "$2"; exit; fi
if [[ ${1:-} == _job ]]; then "job_$2" "$3"; exit; fi

if [[ $# -lt 1 || ${1:-} == -h || ${1:-} == --help ]]; then
    sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 2
fi
OUT=$(readlink -f "$1"); N=${2:-300}
JOBS=${JOBS:-$(nproc)}; DNG_PAIRS=${DNG_PAIRS:-6}; CR2_PAIRS=${CR2_PAIRS:-10}; SCENES=${SCENES:-12}

missing=()
for c in vips vipsthumbnail vipsheader cjpeg exiftool dcraw_emu python3 awk; do
    command -v "$c" >/dev/null || missing+=("$c")
done
if (( ${#missing[@]} )); then
    echo "make-corpus: missing ${missing[*]}; install with:" >&2
    echo "  apt-get install libvips-tools libjpeg-turbo-progs libimage-exiftool-perl libraw-bin python3 rawtran-doc" >&2
    exit 1
fi
CR2=$(dpkg -L rawtran-doc 2>/dev/null | grep -m1 '\.CR2$' || true)
if [[ -z $CR2 || ! -f $CR2 ]]; then
    echo "make-corpus: the real CR2 sample comes from Debian's rawtran-doc: apt-get install rawtran-doc" >&2
    exit 1
fi
if [[ -e $OUT && -n $(ls -A "$OUT" 2>/dev/null) ]]; then
    echo "make-corpus: $OUT exists and is not empty; give a new folder" >&2; exit 1
fi

if [[ -z ${TMPDIR:-} && -w /dev/shm ]]; then TMPDIR=/dev/shm; fi
T=$(mktemp -d "${TMPDIR:-/tmp}/make-corpus.XXXXXX")
trap 'rm -rf "$T"' EXIT
export T OUT N SCENES CR2 SELF HERE VIPS_CONCURRENCY=${VIPS_CONCURRENCY:-2}
mkdir -p "$OUT/DCIM/100BENCH" "$OUT/DCIM/101BENCH" "$OUT/DCIM/102CANON" "$OUT/misc"

start=$SECONDS
echo "make-corpus: $N JPEGs, $DNG_PAIRS DNG pairs, $CR2_PAIRS CR2 pairs into $OUT ($JOBS jobs)"
# Develop the real raw once: it is scene 0 and the pixels of the CR2 pairs' JPEGs.
dcraw_emu -w -Z - "$CR2" > "$T/cr2.ppm"
vips extract_area "$T/cr2.ppm" "$T/cr2-jpeg.ppm" 9 6 3504 2336
seq 0 $((SCENES - 1)) | xargs -P "$JOBS" -I{} "$SELF" _scene {}
echo "make-corpus: scenes ready after $((SECONDS - start)) s"
{
    # Longest jobs first, so that the tail of the queue is short.
    for k in $(seq 1 "$DNG_PAIRS"); do echo "dng $k"; done
    for x in heic1 heic2 heic3 heic4 jxl tiff webp png; do echo "misc $x"; done
    for k in $(seq 1 "$CR2_PAIRS"); do echo "cr2 $k"; done
    for i in $(seq 1 "$N"); do echo "jpeg $i"; done
} | xargs -P "$JOBS" -L1 "$SELF" _job
echo "make-corpus: files written after $((SECONDS - start)) s"

(cd "$OUT" && find . -type f ! -name MANIFEST.sha256 -print0 | xargs -0 -P "$JOBS" -n 32 sha256sum \
    | sort -k2 > MANIFEST.sha256)
echo "make-corpus: done in $((SECONDS - start)) s: $(find "$OUT" -type f | wc -l) files, $(du -sh "$OUT" | cut -f1)"
