#!/usr/bin/env python3
"""Quorl side by side with other photo viewers on a private X server, as a user sees them.

Two measurements, each in interleaved rounds (every viewer once per round, in turn), every launch with a
fresh home (no settings, no thumbnail caches of any viewer) and the photos in the page cache:

  first screen    the viewer launched on a folder of camera JPEGs; the screen is grabbed every 50 ms, and
                  the first screen is the time from the launch until the screen last changed before it
                  stayed still for --settle seconds (every thumbnail of the first screen drawn).
  next photo      the viewer launched on the folder's first photo; once it is still, the right arrow key
                  is pressed --steps times, and a box of the screen where the photo lies is grabbed every
                  4 ms: the latency of a step is the time from the key until the box changed and then
                  stayed still for 100 ms (the new photo shown, not a stand-in on the way), and the time
                  until its first change is printed beside it; Geeqie steps with Page Down.

The peers are Geeqie, gThumb and Gwenview; any of them that is missing is installed from the Debian
packages (apt-get, as root) unless --no-install is given. Needs Xvfb, openbox and xdotool (installed the
same way) and libX11.

  bench/peer-viewers.py BUILD_DIR [CORPUS]     the corpus of bench/make-corpus.sh (DCIM/100BENCH)
      --rounds N (3)  --steps N (20)  --viewers quorl,geeqie,gthumb,gwenview  --settle S (2.0)
"""
import argparse
import ctypes
import ctypes.util
import hashlib
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

SCREEN = (1440, 900)
PACKAGES = {"geeqie": "geeqie", "gthumb": "gthumb", "gwenview": "gwenview",
            "Xvfb": "xvfb", "openbox": "openbox", "xdotool": "xdotool"}


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_char)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


class Screen:
    """Grabs of the X server's root window through libX11 (a box in well under a millisecond)."""

    def __init__(self, display):
        self.x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XGetImage.restype = ctypes.POINTER(XImage)
        self.x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                     ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
        self.display = self.x.XOpenDisplay(display.encode())
        if not self.display:
            raise SystemExit("peer-viewers: cannot open display " + display)
        self.root = self.x.XDefaultRootWindow(self.display)

    def grab(self, box=(0, 0) + SCREEN):
        x, y, w, h = box
        image = self.x.XGetImage(self.display, self.root, x, y, w, h, 0xFFFFFFFF, 2)  # ZPixmap
        if not image:
            return None
        data = ctypes.string_at(image.contents.data, image.contents.bytes_per_line * h)
        self.x.XDestroyImage(image)
        return data

    def digest(self, box):
        data = self.grab(box)
        return hashlib.blake2b(data, digest_size=16).digest() if data is not None else None


def ensure_installed(programs, install):
    missing = [p for p in programs if not shutil.which(p)]
    if missing and install:
        print("installing " + " ".join(PACKAGES[p] for p in missing), flush=True)
        subprocess.run(["apt-get", "install", "-y", "-q"] + [PACKAGES[p] for p in missing],
                       check=False, stdout=subprocess.DEVNULL)
    return [p for p in programs if shutil.which(p)]


def fresh_home(root, name):
    home = tempfile.mkdtemp(prefix=name + "-", dir=root)
    for sub in (".config", ".cache", ".local/share", "runtime"):
        os.makedirs(os.path.join(home, sub), exist_ok=True)
    os.chmod(os.path.join(home, "runtime"), 0o700)
    return home


def launch(viewer, quorl, target, home, display):
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home, "DISPLAY": display,
           "XDG_CONFIG_HOME": home + "/.config", "XDG_CACHE_HOME": home + "/.cache",
           "XDG_DATA_HOME": home + "/.local/share", "XDG_RUNTIME_DIR": home + "/runtime",
           "LANG": "C.UTF-8", "QT_QPA_PLATFORM": "xcb", "NO_AT_BRIDGE": "1"}
    # Each on its own bus, so that no viewer hands its work to a running service of another launch.
    command = {"quorl": [quorl], "geeqie": ["geeqie"], "gthumb": ["gthumb"], "gwenview": ["gwenview"]}[viewer]
    if shutil.which("dbus-run-session"):
        command = ["dbus-run-session", "--"] + command
    return subprocess.Popen(command + [target], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            start_new_session=True)


def stop(process):
    try:
        os.killpg(process.pid, signal.SIGTERM)
        process.wait(timeout=5)
    except (ProcessLookupError, subprocess.TimeoutExpired):
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except ProcessLookupError:
            process.kill()
        process.wait()


def changed_tiles(a, b, stride, tile=60):
    """How many tile x tile squares of two grabs of the whole screen differ."""
    if a is None or b is None:
        return 1 << 30
    count = 0
    for ty in range(0, SCREEN[1], tile):
        for tx in range(0, SCREEN[0] * 4, tile * 4):
            for y in range(ty, min(ty + tile, SCREEN[1]), 4):
                at = y * stride + tx
                if a[at:at + tile * 4] != b[at:at + tile * 4]:
                    count += 1
                    break
    return count


# A change of fewer squares is a blinking text cursor or a counter, not a thumbnail arriving.
SIGNIFICANT_TILES = 3


def first_screen(screen, started, settle, limit=30.0):
    """Seconds from the launch until the screen last changed before staying still for `settle` seconds."""
    blank = screen.grab()
    stride = len(blank) // SCREEN[1]
    last, changed = blank, None
    while time.monotonic() - started < limit:
        time.sleep(0.05)
        now = screen.grab()
        t = time.monotonic()
        if changed_tiles(now, last, stride) >= SIGNIFICANT_TILES:
            last, changed = now, t
        elif changed is not None and t - changed >= settle:
            return changed - started
    return None


def wait_still(screen, settle, limit=30.0):
    started = time.monotonic()
    last = screen.grab()
    stride = len(last) // SCREEN[1]
    changed = started
    while time.monotonic() - started < limit:
        time.sleep(0.05)
        now = screen.grab()
        if changed_tiles(now, last, stride) >= SIGNIFICANT_TILES:
            last, changed = now, time.monotonic()
        elif time.monotonic() - changed >= settle:
            return True
    return False


# The key each viewer steps to the next photo with: the right arrow, but Geeqie's image view takes that
# for scrolling and steps with Page Down.
NEXT_KEY = {"geeqie": "Next"}


def step_latency(screen, box, display, key="Right", limit=3.0, still=0.1):
    """Milliseconds from the next-photo key until the box first changed, and until it changed for the last
    time before staying still for `still` seconds; None for a step that changed nothing."""
    before = screen.digest(box)
    subprocess.run(["xdotool", "key", "--clearmodifiers", key], env=dict(os.environ, DISPLAY=display),
                   check=False)
    pressed = time.monotonic()
    last, first, changed = before, None, None
    while time.monotonic() - pressed < limit:
        now = screen.digest(box)
        t = time.monotonic()
        if now != last:
            last, changed = now, t
            first = first or t
        elif changed is not None and t - changed >= still:
            return (first - pressed) * 1000, (changed - pressed) * 1000
        time.sleep(0.004)
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build")
    parser.add_argument("corpus", nargs="?")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--steps", type=int, default=20)
    parser.add_argument("--settle", type=float, default=2.0)
    parser.add_argument("--viewers", default="quorl,geeqie,gthumb,gwenview")
    parser.add_argument("--no-install", action="store_true")
    parser.add_argument("--display", default=":77")
    a = parser.parse_args()

    build = os.path.realpath(a.build)
    quorl = os.path.join(build, "quorl")
    corpus = os.path.realpath(a.corpus or os.environ.get("QUORL_CORPUS") or os.path.join(build, "bench-corpus"))
    source = os.path.join(corpus, "DCIM", "100BENCH")
    if not os.path.isdir(source) or not os.access(quorl, os.X_OK):
        raise SystemExit("peer-viewers: need %s and a corpus in %s (bench/make-corpus.sh)" % (quorl, source))
    tools = ensure_installed(["Xvfb", "openbox", "xdotool"], not a.no_install)
    if len(tools) < 3:
        raise SystemExit("peer-viewers: needs Xvfb, openbox and xdotool")
    wanted = [v for v in a.viewers.split(",") if v]
    peers = ensure_installed([v for v in wanted if v != "quorl"], not a.no_install)
    viewers = [v for v in wanted if v == "quorl" or v in peers]
    for v in wanted:
        if v not in viewers:
            print("%s: not installed, left out" % v)

    work = tempfile.mkdtemp(prefix="quorl-peers-")
    folder = os.path.join(work, "photos")
    os.makedirs(folder)
    photos = sorted(f for f in os.listdir(source) if f.lower().endswith((".jpg", ".jpeg")))
    for name in photos:
        shutil.copyfile(os.path.join(source, name), os.path.join(folder, name))
    for name in photos:  # into the page cache
        with open(os.path.join(folder, name), "rb") as f:
            while f.read(1 << 22):
                pass

    xvfb = subprocess.Popen(["Xvfb", a.display, "-screen", "0", "%dx%dx24" % SCREEN, "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1.0)
    wm_home = fresh_home(work, "openbox")
    # Every window maximised, so that each viewer shows the photo as large as it can and the box in the
    # middle of the screen lies on the photo.
    os.makedirs(os.path.join(wm_home, ".config", "openbox"), exist_ok=True)
    with open(os.path.join(wm_home, ".config", "openbox", "rc.xml"), "w") as rc:
        rc.write('<?xml version="1.0"?>\n<openbox_config xmlns="http://openbox.org/3.4/rc">'
                 '<applications><application class="*"><maximized>yes</maximized></application>'
                 '</applications></openbox_config>\n')
    wm = subprocess.Popen(["openbox"], env=dict(os.environ, DISPLAY=a.display, HOME=wm_home,
                                                XDG_CONFIG_HOME=os.path.join(wm_home, ".config")),
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    time.sleep(0.5)
    screen = Screen(a.display)
    # A box in the middle of the screen, where every viewer maximised or not shows the photo.
    box = (SCREEN[0] // 2 - 48, SCREEN[1] // 2 - 48, 96, 96)
    load = os.getloadavg()[0]
    print("peer viewers: %d camera JPEGs, %dx%d Xvfb with openbox, %d rounds, load %.1f"
          % (len(photos), SCREEN[0], SCREEN[1], a.rounds, load), flush=True)

    firsts = {v: [] for v in viewers}
    steps = {v: [] for v in viewers}
    firstChanges = {v: [] for v in viewers}
    try:
        for r in range(a.rounds):
            for v in viewers:
                home = fresh_home(work, v)
                started = time.monotonic()
                process = launch(v, quorl, folder, home, a.display)
                seconds = first_screen(screen, started, a.settle)
                stop(process)
                firsts[v].append(seconds)
                print("  round %d %-9s first screen %s" % (r + 1, v, "%.2f s" % seconds if seconds else "never"),
                      flush=True)
                wait_still(screen, 0.3, 5)
            for v in viewers:
                home = fresh_home(work, v)
                process = launch(v, quorl, os.path.join(folder, photos[0]), home, a.display)
                # Shown and still: the window first has to appear over the empty screen.
                first_screen(screen, time.monotonic(), a.settle)
                got = [step_latency(screen, box, a.display, NEXT_KEY.get(v, "Right")) for _ in range(a.steps)]
                stop(process)
                shown = [ms for ms in got if ms is not None]
                steps[v].extend(settled for _, settled in shown)
                firstChanges[v].extend(first for first, _ in shown)
                print("  round %d %-9s next photo median %s, first change %s (%d of %d steps seen)"
                      % (r + 1, v, "%.0f ms" % statistics.median(s for _, s in shown) if shown else "-",
                         "%.0f ms" % statistics.median(f for f, _ in shown) if shown else "-",
                         len(shown), len(got)), flush=True)
                wait_still(screen, 0.3, 5)
    finally:
        stop(wm)
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)

    def median(values):
        values = [x for x in values if x is not None]
        return statistics.median(values) if values else None

    print("first screen of a cold folder (median of %d rounds), next photo (median of all steps):" % a.rounds)
    for v in viewers:
        f, s, c = median(firsts[v]), median(steps[v]), median(firstChanges[v])
        print("  %-9s first screen %-9s next photo %-8s (first change %s)"
              % (v, "%.2f s" % f if f else "never", "%.0f ms" % s if s else "-", "%.0f ms" % c if c else "-"))
    ours_first, ours_step = median(firsts.get("quorl", [])), median(steps.get("quorl", []))
    others = [v for v in viewers if v != "quorl"]
    if ours_first and others:
        best = min((median(firsts[v]) for v in others if median(firsts[v])), default=None)
        if best:
            met = ours_first <= 0.9 * best
            print("first screen: Quorl %.2f s, fastest peer %.2f s, ratio %.2fx   (target: <= 0.9x the fastest)  %s"
                  % (ours_first, best, ours_first / best, "ABOVE TARGET" if met else "BELOW TARGET"))
    if ours_step and others:
        best = min((median(steps[v]) for v in others if median(steps[v])), default=None)
        if best:
            print("next photo: Quorl %.0f ms, fastest peer %.0f ms   (target: ahead of every peer)  %s"
                  % (ours_step, best, "ABOVE TARGET" if ours_step < best else "BELOW TARGET"))


if __name__ == "__main__":
    sys.exit(main())
