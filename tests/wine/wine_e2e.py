#!/usr/bin/env python3
"""End-to-end tests of TazuClick.exe under Wine and Xvfb.

Each case runs the real program in a private Wine prefix (LANG=ja_JP.UTF-8, so
code page 932; X11 driver with Managed=N) on its own Xvfb display, with a
target window of ours (WineTarget.exe) under every resting spot: Wine's
injected input reaches only Wine windows, and lands where one of them last saw
the pointer. The pointer is moved with xdotool; what the target received, the
settings file, the toolbar's window rectangle and the screen's pixels are what
the cases check. Every process started here is ended by its PID.

  wine_e2e.py prepare --work DIR                 locale and prefix, once
  wine_e2e.py run CASE --work DIR --bin DIR --sound FILE
  wine_e2e.py screenshots OUTDIR --work DIR --bin DIR --sound FILE
  wine_e2e.py list
"""
import argparse
import ctypes
import glob
import os
import pathlib
import pwd
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib

SCREEN = (1280, 1024)
FRAME = 3  # the dialog frame around the toolbar's client area
CLIENT_WIDTH = 220

# Button columns of the client area, from the layout.
BUTTONS = {"single": (23, 71), "drag": (93, 61), "right": (153, 31), "alt": (183, 37)}

SECTION_TIMER = "クリック開始までの時間"
SECTION_YPOS = "起動時の縦座標"
SECTION_XPOS = "起動時の横座標"
SECTION_CHASE = "追いかけモード"
SECTION_SOUND = "動作時の音"
SECTION_LARGE = "拡大表示"
SECTION_START = "起動時の状態"
SECTION_VERSION = "バージョン"
SECTION_COUNTDOWN = "カウントダウン表示"
SECTION_STEADY = "静止判定"


def project_version():
    """The version CTest passes in, else the one the top CMakeLists.txt sets."""
    if os.environ.get("TAZU_VERSION"):
        return os.environ["TAZU_VERSION"]
    top = pathlib.Path(__file__).resolve().parents[2] / "CMakeLists.txt"
    return re.search(r"project\(TazuClick VERSION ([0-9.]+)", top.read_text()).group(1)


TITLE = "「たずクリック。」Ver" + project_version()

YELLOW = (255, 255, 0)
RED = (255, 0, 0)
GREEN = (0, 128, 0)
TRACK = (232, 232, 232)  # the countdown view's band before the fill
FUCHSIA = (255, 0, 255)


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def wine_binary(name):
    for candidate in (f"/usr/lib/wine/{name}", shutil.which(name)):
        if candidate and os.path.exists(candidate):
            return candidate
    raise Failure(f"{name} not found: install wine and wine64")


def alive(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except (OSError, IndexError):
        return False


def is_wineserver(pid):
    try:
        return os.path.basename(os.readlink(f"/proc/{pid}/exe")).startswith("wineserver")
    except OSError:  # already gone
        return False


def kill_pid(pid, grace=3.0):
    """Ends one process of ours: SIGTERM, then SIGKILL after the grace time."""
    try:
        os.kill(pid, signal.SIGTERM)
    except ProcessLookupError:
        return
    end = time.time() + grace
    while time.time() < end:
        try:
            done, _ = os.waitpid(pid, os.WNOHANG)
            if done:
                return
        except ChildProcessError:  # not our child: poll for its end
            if not alive(pid):
                return
        time.sleep(0.05)
    try:
        os.kill(pid, signal.SIGKILL)
        os.waitpid(pid, 0)
    except (ProcessLookupError, ChildProcessError):
        pass


class Environment:
    """The private Wine world of one work folder."""

    def __init__(self, work):
        self.work = os.path.abspath(work)
        self.prefix = os.path.join(self.work, "prefix")
        self.home = os.path.join(self.work, "home")
        self.locale = os.path.join(self.work, "locale")
        self.wine = wine_binary("wine64") if os.path.exists("/usr/lib/wine/wine64") \
            else wine_binary("wine")
        self.wineserver = wine_binary("wineserver")

    def env(self, display):
        env = {k: v for k, v in os.environ.items() if not k.startswith(("LC_", "WINE"))}
        env.update({
            "HOME": self.home,
            "WINEPREFIX": self.prefix,
            "WINEARCH": "win64",
            "WINEDEBUG": "-all",
            # No Mono or Gecko installers, no menu entries on the host.
            "WINEDLLOVERRIDES": "mscoree,mshtml,winemenubuilder.exe=d",
            "LANG": "ja_JP.UTF-8",
            "LC_ALL": "ja_JP.UTF-8",
            "LOCPATH": self.locale,
            "DISPLAY": f":{display}",
        })
        return env

    def prefix_processes(self):
        """PIDs of the processes that run in this prefix (Wine starts helpers of
        its own: services, devices, the desktop)."""
        mark = f"WINEPREFIX={self.prefix}".encode()
        found = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit() or int(entry) == os.getpid():
                continue
            try:
                with open(f"/proc/{entry}/environ", "rb") as f:
                    if mark in f.read().split(b"\0"):
                        found.append(int(entry))
            except OSError:
                pass
        return found

    def settings_path(self):
        # The prefix's user is the Linux one; cases may add user folders of their own.
        users = os.path.join(self.prefix, "drive_c", "users")
        own = os.path.join(users, pwd.getpwuid(os.getuid()).pw_name)
        found = [own] if os.path.isdir(own) else \
            [u for u in glob.glob(os.path.join(users, "*")) if os.path.basename(u) != "Public"]
        check(found, "no user folder in the prefix")
        return os.path.join(found[0], "AppData", "Roaming", "Tazu", "TazuClick.ini")


class Session:
    """One Xvfb display and one wineserver; ends everything it started."""

    def __init__(self, environment, screen=SCREEN):
        self.e = environment
        self.screen = screen
        self.processes = []
        self.xvfb = None
        self.server = None
        self.display = None
        self.pointer = None

    def __enter__(self):
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
             f"{self.screen[0]}x{self.screen[1]}x24", "-noreset", "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        text = b""
        end = time.time() + 20
        while not text.endswith(b"\n") and time.time() < end:
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            text += chunk
        os.close(read_end)
        check(text.strip().isdigit(), "Xvfb did not report its display")
        self.display = int(text)
        self.env = self.e.env(self.display)
        os.makedirs(self.e.home, exist_ok=True)
        # Our own persistent server, ready before any program starts: without
        # -f it returns once it listens. Its prefix must exist first, or it
        # exits and the first program starts a server of its own that
        # inherits that program's output and ends on its own schedule.
        os.makedirs(self.e.prefix, exist_ok=True)
        try:
            subprocess.run([self.e.wineserver, "-p"], env=self.env, check=True, timeout=30,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            servers = [pid for pid in self.e.prefix_processes() if is_wineserver(pid)]
            check(len(servers) == 1, f"expected one wineserver for the prefix, found {servers}")
        except BaseException:
            self.__exit__()  # no Xvfb or server left behind
            raise
        self.server = servers[0]
        return self

    def __exit__(self, *exc):
        for p in self.processes:
            if p.poll() is None:
                kill_pid(p.pid)
        for pid in self.e.prefix_processes():
            if pid != self.server:
                kill_pid(pid)
        # SIGTERM lets the server write the registry back before it goes.
        if self.server:
            kill_pid(self.server, grace=10)
        kill_pid(self.xvfb.pid)
        return False

    # -- programs
    def start(self, argv, cwd=None, stdout=subprocess.DEVNULL):
        p = subprocess.Popen([self.e.wine] + argv, cwd=cwd, env=self.env, stdout=stdout,
                             stderr=subprocess.DEVNULL)
        self.processes.append(p)
        return p

    def run(self, argv, cwd=None, timeout=60):
        # Output through a file, not a pipe: the helpers Wine starts for a
        # program inherit its descriptors and outlive it.
        with tempfile.TemporaryFile() as out:
            p = self.start(argv, cwd=cwd, stdout=out)
            try:
                p.wait(timeout=timeout)
            except subprocess.TimeoutExpired:
                kill_pid(p.pid)
                raise Failure(f"{argv} did not finish in {timeout} s")
            out.seek(0)
            return p.returncode, out.read().decode("utf-8", "replace")

    # -- X side
    def xdotool(self, *args):
        subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def move(self, x, y):
        # --sync waits for the pointer to move, so never ask for where it is.
        if (x, y) != self.pointer:
            self.xdotool("mousemove", "--sync", x, y)
        self.pointer = (x, y)

    def glide(self, x0, y0, x1, y1, steps=10):
        for i in range(1, steps + 1):
            self.xdotool("mousemove", x0 + (x1 - x0) * i // steps, y0 + (y1 - y0) * i // steps)
            time.sleep(0.03)
        self.pointer = (x1, y1)

    def screenshot(self):
        data = subprocess.run(["xwd", "-root", "-silent"], env=self.env, check=True,
                              stdout=subprocess.PIPE).stdout
        return Screen(data)


class Screen:
    """A screenshot in xwd format, read pixel by pixel as (r, g, b)."""

    def __init__(self, data):
        fields = struct.unpack(">25I", data[:100])
        self.data = data
        self.width, self.height = fields[4], fields[5]
        self.order = "little" if fields[7] == 0 else "big"
        bits_per_pixel, self.line = fields[11], fields[12]
        check(bits_per_pixel in (24, 32), f"unexpected xwd pixel size {bits_per_pixel}")
        self.size = bits_per_pixel // 8
        self.masks = fields[14:17]
        self.shifts = [(m & -m).bit_length() - 1 for m in self.masks]
        self.offset = fields[0] + fields[19] * 12

    def __getitem__(self, point):
        x, y = point
        start = self.offset + y * self.line + x * self.size
        v = int.from_bytes(self.data[start:start + self.size], self.order)
        return tuple((v & m) >> s for m, s in zip(self.masks, self.shifts))

    def crop(self, rect, margin=8):
        left, top, right, bottom = rect
        xs = range(max(0, left - margin), min(self.width, right + margin))
        ys = range(max(0, top - margin), min(self.height, bottom + margin))
        return [[self[x, y] for x in xs] for y in ys]


def write_png(path, rows):
    raw = b"".join(b"\0" + bytes(c for px in row for c in px) for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + \
            struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def ini_bytes(sections):
    """A settings file as Windows' profile functions write it: CRLF, Shift-JIS."""
    lines = []
    for section, (key, value) in sections:
        lines += [f"[{section}]", f"{key}={value}"]
    return ("\r\n".join(lines) + "\r\n").encode("cp932")


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class Toolbar:
    """The program and its target, in one session."""

    def __init__(self, session, bin_dir, sound, name):
        self.s = session
        self.bin = bin_dir
        self.case_dir = os.path.join(session.e.work, "cases", name)
        shutil.rmtree(self.case_dir, ignore_errors=True)
        self.app_dir = os.path.join(self.case_dir, "app")
        os.makedirs(self.app_dir)
        shutil.copy(os.path.join(bin_dir, "TazuClick.exe"), self.app_dir)
        shutil.copy(sound, os.path.join(self.app_dir, "Tazuclick.wav"))
        self.log = os.path.join(self.case_dir, "target.log")
        self.settings = session.e.settings_path()
        shutil.rmtree(os.path.dirname(self.settings), ignore_errors=True)
        self.process = None

    # -- setup
    def write_settings(self, **values):
        """Presets the settings file; values not given are left out of it."""
        order = [("timer", SECTION_TIMER, "Timer"), ("ypos", SECTION_YPOS, "YPOS"),
                 ("xpos", SECTION_XPOS, "XPOS"), ("chase", SECTION_CHASE, "ON"),
                 ("sound", SECTION_SOUND, "ON"), ("large", SECTION_LARGE, "ON"),
                 ("start", SECTION_START, "ON"), ("countdown", SECTION_COUNTDOWN, "ON"),
                 ("steady", SECTION_STEADY, "ON")]
        sections = [(s, (k, values[n])) for n, s, k in order if n in values]
        os.makedirs(os.path.dirname(self.settings), exist_ok=True)
        with open(self.settings, "wb") as f:
            f.write(ini_bytes(sections))

    def start_target(self, x=200, y=200, height=840):
        self.s.start([os.path.join(self.bin, "WineTarget.exe"), str(height),
                      windows_path(self.log)])
        wait_for(lambda: os.path.exists(self.log) and "ready" in read(self.log), 30,
                 "the target window did not start")
        # Wine must see the pointer over one of its windows before anything is injected.
        self.s.move(x + 5, y + 5)
        self.s.move(x, y)

    def start(self, cwd=None):
        self.process = self.s.start([os.path.join(self.app_dir, "TazuClick.exe")],
                                    cwd=cwd or self.app_dir)
        self.rect = wait_for(self.window_rect, 30, "the toolbar did not appear")
        return self.process

    # -- observation
    def window_rect(self):
        rc, out = self.s.run([os.path.join(self.bin, "WineProbe.exe"), "toolbar"])
        if rc != 0:
            return None
        return tuple(int(v) for v in out.split())

    def client_origin(self):
        self.rect = self.window_rect()
        return self.rect[0] + FRAME, self.rect[1] + FRAME

    def button_centre(self, name):
        left, width = BUTTONS[name]
        x0, y0 = self.client_origin()
        height = self.rect[3] - self.rect[1] - 2 * FRAME
        return x0 + left + width // 2, y0 + height // 2

    def events(self):
        return [line for line in read(self.log).splitlines() if line != "ready"]

    def settings_bytes(self):
        try:
            with open(self.settings, "rb") as f:
                return f.read()
        except FileNotFoundError:
            return None

    def setting(self, section, key):
        data = self.settings_bytes() or b""
        current = None
        for line in data.decode("cp932").splitlines():
            if line.startswith("["):
                current = line.strip("[]")
            elif current == section and line.startswith(key + "="):
                return line[len(key) + 1:]
        return None

    def button_pixel(self, name):
        """A face pixel of the button, clear of its bevels and caption."""
        left, _ = BUTTONS[name]
        x0, y0 = self.client_origin()
        return self.s.screenshot()[x0 + left + 4, y0 + 3]

    # -- actions
    # Every move is one jump: a probe tick and a countdown tick can fall due
    # together, and then a pointer that merely passes by is taken as resting.
    def rest_on(self, name, seconds):
        self.s.move(*self.button_centre(name))
        time.sleep(seconds)

    def dwell_at(self, x, y):
        """Moves to a spot over the target and rests there."""
        self.s.move(x, y)


def read(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return f.read()
    except FileNotFoundError:
        return ""


def wait_for(predicate, timeout, message):
    end = time.time() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.time() > end:
            raise Failure(message)
        time.sleep(0.1)


FAST = dict(timer="5", ypos="900", xpos="900", chase="0", sound="0", large="1", start="1")


def wait_events(t, wanted, timeout=8):
    """Waits until the target's log holds the wanted lines in this order."""
    def found():
        events = t.events()
        i = 0
        for e in events:
            if i < len(wanted) and e == wanted[i]:
                i += 1
        return i == len(wanted)
    try:
        wait_for(found, timeout, "")
    except Failure:
        raise Failure(f"target expected {wanted}, got {t.events()}")


def wait_colour(t, name, wanted, timeout=4.0):
    try:
        wait_for(lambda: t.button_pixel(name) == wanted, timeout, "")
    except Failure:
        raise Failure(f"{name} button shows {t.button_pixel(name)}, not {wanted}")


def select(t, name):
    # The decision takes two seconds; the long hover on the drag button, ten.
    t.rest_on(name, 2.0)
    wait_colour(t, name, YELLOW)


# ---------------------------------------------------------------- cases

def case_single_click(t):
    t.write_settings(**FAST)
    t.start_target()
    t.start()
    t.dwell_at(400, 300)
    wait_events(t, ["down L 400 300", "up L 400 300"])
    time.sleep(2.0)  # one rest gives one action
    check(t.events() == ["down L 400 300", "up L 400 300"], f"extra events: {t.events()}")


def case_double_click(t):
    t.write_settings(**FAST)
    t.start_target()
    t.start()
    select(t, "single")
    t.dwell_at(500, 350)
    wait_events(t, ["down L 500 350", "up L 500 350", "dblclk L 500 350", "up L 500 350"])
    wait_for(lambda: t.button_pixel("single") != YELLOW, 4,
             "double click still selected after it ran")


def case_right_click(t):
    t.write_settings(**FAST)
    t.start_target()
    t.start()
    select(t, "right")
    t.dwell_at(450, 420)
    wait_events(t, ["down R 450 420", "up R 450 420"])
    check(not any(e.startswith(("down L", "up L")) for e in t.events()),
          f"a left click came with the right click: {t.events()}")


def case_alt_key(t):
    t.write_settings(**FAST)
    t.start_target()
    t.start()
    # A first click brings the target to the foreground, where the key goes.
    t.dwell_at(300, 500)
    wait_events(t, ["down L 300 500", "up L 300 500"])
    select(t, "alt")
    t.dwell_at(600, 500)
    wait_events(t, ["syskey down 0x12", "syskey up 0x12"])
    check(not any(e.endswith(" 600 500") for e in t.events()),
          f"the Alt action clicked too: {t.events()}")


def case_drag(t):
    t.write_settings(**FAST)
    t.start_target()
    t.start()
    select(t, "drag")
    t.dwell_at(300, 300)
    wait_events(t, ["down L 300 300"])
    t.s.move(500, 400)
    wait_events(t, ["down L 300 300", "move L 500 400", "up L 500 400"])
    check(not any(e.startswith("up L 300") for e in t.events()),
          f"the press was released before the drag: {t.events()}")


def press_and_end(t, how):
    """Holds a drag's press on the target, then ends the toolbar by `how`."""
    t.write_settings(**FAST)
    t.start_target()
    process = t.start()
    select(t, "drag")
    t.dwell_at(300, 300)
    wait_events(t, ["down L 300 300"])
    rc, _ = t.s.run([os.path.join(t.bin, "WineProbe.exe"), how])
    check(rc == 0, f"WineProbe {how} failed")
    try:
        code = process.wait(timeout=20)
    except subprocess.TimeoutExpired:
        raise Failure(f"the toolbar did not end after {how}")
    check(code == 0, f"the toolbar exited with {code}")
    # Nobody is left with the button held down.
    wait_events(t, ["down L 300 300", "up L 300 300"])


def case_close_drag_held(t):
    press_and_end(t, "close")


def case_end_session_drag_held(t):
    press_and_end(t, "end-session")


def case_move_toolbar(t):
    t.write_settings(**FAST)
    t.start_target()
    t.start()
    left, top = t.rect[0], t.rect[1]
    x, y = t.client_origin()
    grab = (x + 10, y + 10)  # the bare background left of the first button
    t.s.move(*grab)
    time.sleep(0.5)
    t.s.xdotool("mousedown", 1)
    t.s.glide(grab[0], grab[1], grab[0] - 120, grab[1] - 200, steps=20)
    t.s.xdotool("mouseup", 1)
    rect = wait_for(lambda: (r := t.window_rect()) and r[:2] != (left, top) and r, 10,
                    "the toolbar did not move")
    check(rect[:2] == (left - 120, top - 200), f"toolbar at {rect[:2]}, expected "
          f"{(left - 120, top - 200)}")
    # The pointer rests on the background: the next hit test saves the position.
    wait_for(lambda: t.setting(SECTION_XPOS, "XPOS") == str(left - 120) and
             t.setting(SECTION_YPOS, "YPOS") == str(top - 200), 10,
             f"position not saved: XPOS={t.setting(SECTION_XPOS, 'XPOS')} "
             f"YPOS={t.setting(SECTION_YPOS, 'YPOS')}")


def check_first_run_then_save(t, read):
    """The first run's file holds only the start state; the first hit test over
    the background then writes the documented example, byte for byte."""
    first_run = ini_bytes([(SECTION_START, ("ON", "1"))])
    check(read() == first_run, f"before any save: {read()!r}")
    x, y = t.client_origin()
    t.s.move(x + 10, y + 10)  # over the background: a hit test saves
    expected = ini_bytes([
        (SECTION_START, ("ON", "1")), (SECTION_TIMER, ("Timer", "30")),
        (SECTION_YPOS, ("YPOS", "512")), (SECTION_XPOS, ("XPOS", "640")),
        (SECTION_CHASE, ("ON", "0")), (SECTION_SOUND, ("ON", "1")),
        (SECTION_LARGE, ("ON", "1")), (SECTION_VERSION, ("Ver", TITLE))])
    try:
        wait_for(lambda: read() == expected, 10, "")
    except Failure:
        raise Failure(f"settings file:\n{read()!r}\nexpected:\n{expected!r}")


def case_settings_shift_jis(t):
    t.start_target(100, 100)
    t.start()
    wait_for(lambda: t.settings_bytes() is not None, 10, "no settings file")
    check(t.rect[:2] == (SCREEN[0] // 2, SCREEN[1] // 2), f"first position {t.rect[:2]}")
    check_first_run_then_save(t, t.settings_bytes)


def case_settings_byte_order_mark(t):
    # An editor's UTF-8 byte-order mark before the first section: that section
    # is read (its dwell time kept, not appended again as the default) and the
    # mark stays first after a save.
    t.write_settings(**FAST)
    with open(t.settings, "rb") as f:
        data = b"\xef\xbb\xbf" + f.read()
    with open(t.settings, "wb") as f:
        f.write(data)
    t.start_target(100, 100)
    t.start()
    x, y = t.client_origin()
    t.s.move(x + 10, y + 10)  # over the background: a hit test saves
    t.s.move(x + 12, y + 10)
    timer = f"[{SECTION_TIMER}]".encode("cp932")

    def saved():
        now = t.settings_bytes() or b""
        return now != data and now.startswith(b"\xef\xbb\xbf")

    wait_for(saved, 10, f"no save that kept the mark: {t.settings_bytes()!r}")
    now = t.settings_bytes()
    check(now.count(timer) == 1, f"the first section twice: {now!r}")
    check(now.startswith(b"\xef\xbb\xbf" + timer + b"\r\nTimer=5\r\n"), f"settings: {now!r}")


def case_second_copy(t):
    t.write_settings(**FAST)
    t.start_target()
    first = t.start()
    before = t.settings_bytes()
    second = t.s.start([os.path.join(t.app_dir, "TazuClick.exe")], cwd=t.app_dir)
    rc, out = t.s.run([os.path.join(t.bin, "WineProbe.exe"), "press-ok", "20000"])
    check(rc == 0, "no message box from the second copy")
    check(out.splitlines() == ["警告", "｢たずクリック。」はすでに実行されています！"],
          f"message box: {out!r}")
    try:
        code = second.wait(timeout=20)
    except subprocess.TimeoutExpired:
        raise Failure("the second copy did not exit after OK")
    check(code == 0, f"the second copy exited with {code}")
    check(first.poll() is None and t.window_rect(), "the first copy did not survive")
    check(t.settings_bytes() == before, "the second copy touched the settings file")


def case_unwritable_settings(t):
    # A folder where the file should be: every write of it fails.
    os.makedirs(t.settings)
    t.start_target()
    process = t.s.start([os.path.join(t.app_dir, "TazuClick.exe")], cwd=t.app_dir)
    rc, out = t.s.run([os.path.join(t.bin, "WineProbe.exe"), "press-ok", "20000"])
    check(rc == 0, "no error box for the settings file")
    user = pathlib.Path(t.settings).parents[3].name
    path = f"C:\\users\\{user}\\AppData\\Roaming\\Tazu\\TazuClick.ini"
    check(out.splitlines() == [TITLE, f"{path} に書き込めません"], f"error box: {out!r}")
    # The program goes on with the defaults: the toolbar appears at the centre.
    rect = wait_for(t.window_rect, 20, "no toolbar after the error")
    check(rect[:2] == (SCREEN[0] // 2, SCREEN[1] // 2), f"toolbar at {rect[:2]}")
    check(process.poll() is None, "the program ended after the error")


def case_start_box_by_dwell(t):
    # A read-only settings file: the load cannot write it back, and the box
    # comes before the toolbar. A dwell presses its OK: move away from where
    # the pointer was at start, rest on OK.
    t.write_settings(**FAST)
    os.chmod(t.settings, 0o444)
    t.start_target()
    process = t.s.start([os.path.join(t.app_dir, "TazuClick.exe")], cwd=t.app_dir)
    rc, out = t.s.run([os.path.join(t.bin, "WineProbe.exe"), "find-ok", "20000"])
    check(rc == 0, f"no error box with its OK button: {out!r}")
    lines = out.splitlines()
    check(lines[1].endswith("に書き込めません"), f"error box: {out!r}")
    x, y = (int(v) for v in lines[2].split())
    t.s.move(x, y)
    wait_for(lambda: t.s.run([os.path.join(t.bin, "WineProbe.exe"), "find-ok", "0"])[0] != 0,
             15, "a rest on OK did not press it")
    wait_for(t.window_rect, 15, "no toolbar after the box")
    check(process.poll() is None, "the program ended after the box")


def case_settings_user_name_outside_code_page(t):
    # "José" has no place in code page 932: through the A functions the path
    # named "Jose", and the program reported the write error at start.
    users = os.path.join(t.s.e.prefix, "drive_c", "users")
    home = os.path.join(users, "José")
    settings = os.path.join(home, "AppData", "Roaming", "Tazu", "TazuClick.ini")
    shutil.rmtree(home, ignore_errors=True)
    os.makedirs(os.path.dirname(os.path.dirname(settings)))
    try:
        t.start_target(100, 100)
        # Started from Linux, a program gets the profile's APPDATA; from a
        # Windows program, that program's.
        rc, _ = t.s.run([os.path.join(t.bin, "WineProbe.exe"), "start-with", "APPDATA",
                         "C:\\users\\José\\AppData\\Roaming",
                         windows_path(os.path.join(t.app_dir, "TazuClick.exe"))])
        check(rc == 0, "the program did not start")
        t.rect = wait_for(t.window_rect, 30, "the toolbar did not appear")
        rc, out = t.s.run([os.path.join(t.bin, "WineProbe.exe"), "press-ok", "3000"])
        check(rc != 0, f"an error box at start: {out!r}")
        def current():
            try:
                with open(settings, "rb") as f:
                    return f.read()
            except FileNotFoundError:
                return None

        check_first_run_then_save(t, current)
        listing = sorted(os.listdir(os.path.dirname(settings)))
        check(listing == ["TazuClick.ini"], f"beside the settings file: {listing}")
        check(not os.path.exists(os.path.join(users, "Jose")), "a folder named Jose")
    finally:
        # The prefix serves every case: end the program, then take the folder away.
        for pid in t.s.e.prefix_processes():
            try:
                with open(f"/proc/{pid}/cmdline", "rb") as f:
                    if b"TazuClick.exe" in f.read():
                        kill_pid(pid)
            except OSError:
                pass
        shutil.rmtree(home, ignore_errors=True)


def case_profile_rules(t):
    # The profile code's own checks on Windows, in a folder named outside the
    # code page (see WineProfileTest.cpp).
    folder = os.path.join(t.case_dir, "José")
    os.makedirs(folder)
    rc, out = t.s.run([os.path.join(t.bin, "WineProfileTest.exe"), windows_path(folder)])
    check(rc == 0 and out.strip() == "ok", f"profile rules (exit {rc}):\n{out}")


def case_start_off(t):
    t.write_settings(**dict(FAST, start="0"))
    t.start_target()
    t.start()
    check(t.button_pixel("alt") == RED, f"OnButton at start: {t.button_pixel('alt')}")
    t.dwell_at(400, 300)
    time.sleep(4.0)
    check(t.events() == [], f"a dwell acted while OFF: {t.events()}")
    # Resting on the OFF button switches clicking on again.
    t.rest_on("alt", 2.0)
    wait_for(lambda: t.button_pixel("alt") != RED, 4, "still OFF after a rest on the button")
    t.dwell_at(420, 320)
    wait_events(t, ["down L 420 320", "up L 420 320"])


def case_screen_shrink(t):
    # OFF: no countdown tick clamps, only the display change does.
    t.write_settings(**dict(FAST, start="0", xpos="1000", ypos="900"))
    t.start_target()
    t.start()
    check(t.rect[:2] == (1000, 900), f"toolbar at {t.rect[:2]}, expected (1000, 900)")
    # Xvfb shrinks its screen when its one output takes a smaller mode.
    for args in (["--newmode", "800x600", "40", "800", "840", "968", "1056", "600", "601",
                  "605", "628"],
                 ["--addmode", "screen", "800x600"],
                 ["--output", "screen", "--mode", "800x600"]):
        subprocess.run(["xrandr"] + args, env=t.s.env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def monitors():
        _, out = t.s.run([os.path.join(t.bin, "WineProbe.exe"), "monitors"])
        return out.split() == ["0", "0", "800", "600"]
    wait_for(monitors, 5, "Wine did not take the smaller screen in")
    # Wine takes the new size in but announces no change made outside it;
    # Windows sends WM_DISPLAYCHANGE to every top-level window, as the probe does.
    check(t.s.run([os.path.join(t.bin, "WineProbe.exe"), "display-change"])[0] == 0,
          "the display change could not be sent")
    width, height = t.rect[2] - t.rect[0], t.rect[3] - t.rect[1]
    wanted = (800 - width, 600 - height)
    wait_for(lambda: (r := t.window_rect()) and r[:2] == wanted and r, 2,
             f"toolbar at {t.window_rect()}, expected it at {wanted} on the 800 x 600 screen")


def set_dpi(t, dpi):
    rc, out = t.s.run(["reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t",
                       "REG_DWORD", "/d", str(dpi), "/f"])
    check(rc == 0, f"the DPI could not be set: {out}")


def case_scale_two(t):
    """At 192 DPI the toolbar is drawn twice as large, in place, and clicks where the
    pointer rests."""
    set_dpi(t, 192)
    try:
        t.write_settings(**dict(FAST, xpos="100", ypos="300"))
        t.start_target()
        t.start()
        check(t.rect[:2] == (100, 300), f"toolbar at {t.rect[:2]}, expected (100, 300)")
        _, out = t.s.run([os.path.join(t.bin, "WineProbe.exe"), "client"])
        client = tuple(int(v) for v in out.split())
        # The system draws the frame, as wide as it makes it at that DPI, all round.
        frame = client[0] - t.rect[0]
        check(client == (100 + frame, 300 + frame, 100 + frame + 440, 300 + frame + 80) and
              t.rect[2:] == (client[2] + frame, client[3] + frame),
              f"client area {client} in {t.rect}, expected 440 x 80 inside an even frame")
        # Resting on the drawn 右 selects it; its face turns yellow at its scaled place.
        left, width = BUTTONS["right"]
        x0, y0 = client[:2]
        t.s.move(x0 + 2 * (left + width // 2), y0 + 40)
        wait_for(lambda: t.s.screenshot()[x0 + 2 * left + 8, y0 + 6] == YELLOW, 4,
                 "the drawn button was not selected")
        check(t.events() == [], f"a click landed while resting on the toolbar: {t.events()}")
        t.dwell_at(450, 420)
        wait_events(t, ["down R 450 420", "up R 450 420"])
    finally:
        set_dpi(t, 96)


WS_EX_TOPMOST = 0x8
WS_EX_TRANSPARENT = 0x20
WS_EX_LAYERED = 0x80000
WS_EX_NOACTIVATE = 0x8000000


def view_probe(t, x, y, window="indicator"):
    """The probe lines of the countdown view (or of the scroll pad, window
    "scroll-pad"), asking where a click at x, y would go; None while it does
    not show."""
    rc, out = t.s.run([os.path.join(t.bin, "WineProbe.exe"), window, str(x), str(y)])
    return out.splitlines() if rc == 0 else None


def case_countdown_view(t):
    """Steady rest and the countdown view on: the view shows beside the resting
    pointer, a click on its ring would go to the window below, it never comes
    to the front, and it goes at the click."""
    t.write_settings(**dict(FAST, timer="30", countdown="1", steady="1"))
    t.start_target()
    t.start()
    t.dwell_at(400, 300)
    ring = (416 + 14, 316 + 4)  # on the ring's band, not the hole in its middle

    def probe():
        return view_probe(t, *ring)

    lines = wait_for(probe, 6, "the countdown view did not show")
    rect = tuple(int(v) for v in lines[0].split()[:4])
    check(rect == (416, 316, 444, 344), f"the view lies at {rect}, not beside the pointer")
    style = int(lines[0].split()[4], 16)
    wanted = WS_EX_TOPMOST | WS_EX_TRANSPARENT | WS_EX_LAYERED | WS_EX_NOACTIVATE
    check(style & wanted == wanted, f"extended style {style:#x}")
    check(lines[1] == "WineTarget", f"a click on the view would go to {lines[1]}")
    check(lines[2] != "TTazuIndicator", "the view came to the front")
    wait_events(t, ["down L 400 300", "up L 400 300"])
    wait_for(lambda: probe() is None, 5, "the view stayed after the click")


class XFixesCursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short),
                ("width", ctypes.c_ushort), ("height", ctypes.c_ushort),
                ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("cursor_serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]


def cursor_box(session):
    """The box of the drawn pixels (any alpha) of the cursor that X shows now,
    from its hot spot: ((left, top, right, bottom), the image's width)."""
    try:
        x11 = ctypes.CDLL("libX11.so.6")
        xfixes = ctypes.CDLL("libXfixes.so.3")
    except OSError as error:
        raise Failure(f"the cursor cannot be measured without libX11 and libXfixes: {error}")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x11.XFree.argtypes = [ctypes.c_void_p]
    xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(XFixesCursorImage)
    xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(f":{session.display}".encode())
    check(display, "the session's display cannot be opened")
    try:
        found = xfixes.XFixesGetCursorImage(display)
        check(found, "X tells no cursor image")
        image = found.contents
        width, hot = image.width, (image.xhot, image.yhot)
        drawn = [(x - hot[0], y - hot[1]) for y in range(image.height) for x in range(width)
                 if image.pixels[y * width + x] >> 24]
        x11.XFree(found)
    finally:
        x11.XCloseDisplay(display)
    check(drawn, "the cursor has no drawn pixel")
    xs, ys = [x for x, _ in drawn], [y for _, y in drawn]
    return (min(xs), min(ys), max(xs) + 1, max(ys) + 1), width


def case_countdown_view_scale_two(t):
    """At 192 DPI the countdown view is twice as large and twice as far from the
    resting pointer, and misses the arrow, which Windows draws twice as large."""
    set_dpi(t, 192)
    try:
        t.write_settings(**dict(FAST, timer="30", countdown="1", steady="1"))
        t.start_target()
        t.start()
        pointer = (400, 300)
        t.dwell_at(*pointer)
        lines = wait_for(lambda: view_probe(t, *pointer), 6, "the countdown view did not show")
        rect = tuple(int(v) for v in lines[0].split()[:4])
        check(rect[2] - rect[0] == 56 and rect[3] - rect[1] == 56,
              f"the view is {rect[2] - rect[0]} x {rect[3] - rect[1]}, not 56 x 56")
        check(rect[:2] == (pointer[0] + 32, pointer[1] + 32),
              f"the view lies at {rect[:2]}, not 32 pixels right of and below the pointer")
        # The ring fills it: 6 pixels in from its left edge is the band.
        band = (rect[0] + 6, rect[1] + 28)
        wait_for(lambda: t.s.screenshot()[band] in (TRACK, GREEN), 3,
                 f"the ring's band is not drawn at {band}")
        # Wine shows the X theme's arrow at its own size at any DPI; Windows
        # draws its arrow twice as large at 192 DPI, so the measured one,
        # doubled, stands for it.
        box, width = cursor_box(t.s)
        check(width <= 32, f"the arrow is {width} pixels wide, already scaled: doubled, it "
              "would be too large")
        body = (pointer[0] + 2 * box[0], pointer[1] + 2 * box[1],
                pointer[0] + 2 * box[2], pointer[1] + 2 * box[3])
        overlap = rect[0] < body[2] and body[0] < rect[2] and rect[1] < body[3] and \
            body[1] < rect[3]
        check(not overlap, f"the view {rect} lies on the arrow's body {body}")
        wait_events(t, ["down L 400 300", "up L 400 300"])
    finally:
        set_dpi(t, 96)


def case_steady_rest_after_moves(t):
    """Steady rest on: a pointer moved in steps and then left resting is clicked
    once, where it rests, a dwell after its last move and not before."""
    t.write_settings(**dict(FAST, timer="10", steady="1"))
    t.start_target()
    t.start()
    # Every pause is short of the dwell, and the last step comes back to where
    # the second ended: a rest counted from that first arrival would click early.
    for spot, pause in (((600, 500), 0.3), ((450, 350), 0.4), ((490, 370), 0.2)):
        t.s.move(*spot)
        time.sleep(pause)
    check(t.events() == [], f"a click came while the pointer moved: {t.events()}")
    last_move = time.monotonic()
    t.s.move(450, 350)
    clicked = None
    while clicked is None and time.monotonic() < last_move + 6:
        if t.events():
            clicked = time.monotonic()
        time.sleep(0.02)
    check(clicked is not None, "no click came while the pointer rested")
    check(clicked - last_move >= 0.9,
          f"the click came {clicked - last_move:.2f} s after the last move, short of the dwell")
    wanted = ["down L 450 350", "up L 450 350"]
    wait_events(t, wanted)
    time.sleep(2.0)  # one rest gives one action
    check(t.events() == wanted, f"expected {wanted}, got {t.events()}")


def pointer_positions(t):
    """Where X shows the pointer, and where Windows has it."""
    out = subprocess.run(["xdotool", "getmouselocation", "--shell"], env=t.s.env, check=True,
                         stdout=subprocess.PIPE, text=True).stdout
    shown = dict(line.split("=", 1) for line in out.split())
    rc, cursor = t.s.run([os.path.join(t.bin, "WineProbe.exe"), "cursor"])
    check(rc == 0, "the probe could not read the cursor")
    return (int(shown["X"]), int(shown["Y"])), tuple(int(v) for v in cursor.split())


def case_scroll_pad(t):
    """Scrolling by dwell, chosen from the menu: the next rest opens the pad
    beside the spot, clicking nothing; resting on its down arrow turns the
    wheel of the window under the spot, at the spot, at once and every 200 ms,
    while the pointer stays on the arrow; a dwell on the close mark takes the
    pad away, and the rest after it clicks as ever."""
    t.write_settings(**FAST)
    t.start_target()
    t.start()
    choose_by_dwell(t, "Scroll")
    # Near the left edge, where absolute coordinates rounded to the nearest
    # 65535th miss the pixel.
    spot = (6, 300)
    t.dwell_at(*spot)
    # 16 px right of and below the spot, three cells of 32 px; the probe asks
    # where a click on the close mark would go.
    left, top = spot[0] + 16, spot[1] + 16
    close, down = (left + 48, top + 48), (left + 48, top + 80)
    lines = wait_for(lambda: view_probe(t, *close, window="scroll-pad"), 6,
                     "the scroll pad did not show")
    rect = tuple(int(v) for v in lines[0].split()[:4])
    check(rect == (left, top, left + 96, top + 96), f"the pad lies at {rect}")
    style = int(lines[0].split()[4], 16)
    wanted = WS_EX_TOPMOST | WS_EX_TRANSPARENT | WS_EX_LAYERED | WS_EX_NOACTIVATE
    check(style & wanted == wanted, f"extended style {style:#x}")
    check(lines[1] == "WineTarget", f"a click on the pad would go to {lines[1]}")
    check(lines[2] != "TTazuScrollPad", "the pad came to the front")
    # Its picture, as ScrollPadPixels draws it: a cell's outline, a corner's
    # face, an arrow's face beside its mark, the down arrow, the close cross.
    screen = t.s.screenshot()
    for point, colour in (((left, top), (0x70, 0x70, 0x70)),
                          ((left + 8, top + 8), (0xD4, 0xD4, 0xD4)),
                          ((left + 36, top + 4), (0xF4, 0xF4, 0xF4)),
                          (down, (0x20, 0x20, 0x20)), (close, (0xC0, 0, 0))):
        check(screen[point] == colour, f"the pad shows {screen[point]} at {point}, not {colour}")
    check(t.events() == [], f"the rest that opened the pad acted: {t.events()}")
    # Another program's topmost window over it: the pad comes above again.
    rc, _ = t.s.run([os.path.join(t.bin, "WineProbe.exe"), "cover-scroll-pad", "3000"])
    check(rc == 0, "the pad stayed below a topmost window shown over it")

    t.s.move(*down)
    time.sleep(2.0)
    # Each step: the wheel turns down at the spot, and the pointer goes
    # straight back onto the arrow, as the window below sees it.
    steps = t.events()
    step = [f"wheel V -120 {spot[0]} {spot[1]}", f"moved to {down[0]} {down[1]}"]
    check(all(e == step[i % 2] for i, e in enumerate(steps)),
          f"each step is not {step}: {steps}")
    wheel = steps[::2]
    check(len(wheel) >= 5, f"{len(wheel)} wheel steps in 2 s on the down arrow: {steps}")
    shown, system = pointer_positions(t)
    check(shown == down and system == down,
          f"the pointer is at {shown} (X) and {system} (Windows), not back on the arrow {down}")

    t.s.move(*close)
    wait_for(lambda: view_probe(t, *close, window="scroll-pad") is None, 4,
             "the pad stayed after a dwell on the close mark")
    closed = t.events()
    time.sleep(1.0)
    check(t.events() == closed, f"the wheel turned on after the pad closed: {t.events()}")
    check(not any(e.startswith(("down", "up")) for e in closed),
          f"the dwell that closed the pad clicked: {closed}")
    t.dwell_at(600, 500)
    wait_events(t, closed + ["down L 600 500", "up L 600 500"])


def case_scroll_pad_user_press(t):
    """A press or a wheel turn of the user's own, a real one, closes the pad,
    and goes where it lands as ever."""
    t.write_settings(**FAST)
    t.start_target()
    t.start()
    spot = (300, 300)
    for button, landed in ((1, ["down L 300 300", "up L 300 300"]),
                           (5, ["wheel V -120 300 300"])):
        before = t.events()
        choose_by_dwell(t, "Scroll")
        t.dwell_at(*spot)
        wait_for(lambda: view_probe(t, *spot, window="scroll-pad"), 6,
                 "the scroll pad did not show")
        t.s.xdotool("click", button)
        wait_for(lambda: view_probe(t, *spot, window="scroll-pad") is None, 3,
                 f"the pad stayed after the user's button {button}")
        wait_events(t, before + landed)


def open_menu(t):
    x, y = t.client_origin()
    t.s.move(x + 10, y + 10)
    time.sleep(0.5)
    t.s.xdotool("click", 3)
    time.sleep(1.0)


def case_menu_keyboard(t):
    t.write_settings(**FAST)
    t.start_target()
    process = t.start()
    height = t.rect[3] - t.rect[1]
    check(height == 40 + 2 * FRAME, f"large toolbar height {height}")
    open_menu(t)
    t.s.xdotool("key", "v")  # 大きく表示(&V)
    wait_for(lambda: (r := t.window_rect()) and r[3] - r[1] == 20 + 2 * FRAME, 10,
             f"the large-display command did not shrink the toolbar: {t.window_rect()}")
    wait_for(lambda: t.setting(SECTION_LARGE, "ON") == "0", 5, "display size not saved")
    open_menu(t)
    t.s.xdotool("key", "t")  # クリック時間(&T)
    time.sleep(0.5)
    t.s.xdotool("key", "9")  # 9  (&9)
    wait_for(lambda: t.setting(SECTION_TIMER, "Timer") == "90", 5, "click time not saved")
    open_menu(t)
    t.s.xdotool("key", "x")  # 終了(&X)
    time.sleep(0.5)
    t.s.xdotool("key", "f")  # OFFで起動(&F)
    try:
        code = process.wait(timeout=15)
    except subprocess.TimeoutExpired:
        raise Failure("the exit command did not end the program")
    check(code == 0, f"exit code {code}")
    check(t.setting(SECTION_START, "ON") == "0", "the next start is not OFF")


# The menu's rows, all of one height, top to bottom.
MENU_ROWS = ["ClickTime", "Oikake", "Sound", "Hyouji", "CountdownView", "SteadyRest", "Pause",
             "Autostart", "Scroll", "Web", "Help1", "Exit1", "Ver"]


def menu_rect(t):
    rc, out = t.s.run([os.path.join(t.bin, "WineProbe.exe"), "menu"])
    return tuple(int(v) for v in out.split()) if rc == 0 else None


def choose_by_dwell(t, item):
    """Opens the menu as a dwell user does, a rest on 右 and then one on the
    toolbar's background, and rests on the item's row until it is chosen."""
    select(t, "right")
    x, y = t.client_origin()
    t.s.move(x + 8, y + 10)
    left, top, right, bottom = wait_for(lambda: menu_rect(t), 10, "no menu by dwell")
    row = MENU_ROWS.index(item)
    t.s.move((left + right) // 2, top + (bottom - top) * (2 * row + 1) // (2 * len(MENU_ROWS)))
    wait_for(lambda: menu_rect(t) is None, 10, f"{item} was not chosen by dwell")


def help_viewers(t):
    """The command lines of the help viewers running in the prefix."""
    found = []
    for pid in t.s.e.prefix_processes():
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                line = f.read().replace(b"\0", b" ").decode("utf-8", "replace").strip()
        except OSError:
            continue
        if "hh.exe" in line.lower():
            found.append(line)
    return found


def help_case(t, cwd, chm, opens):
    """The help chosen by dwell, the program started in the folder cwd ("app",
    its own, or another) with its help beside it or not."""
    t.write_settings(**FAST)
    if chm:
        shutil.copy(os.path.join(t.bin, "TazuClk.chm"), t.app_dir)
    folder = t.app_dir if cwd == "app" else os.path.join(t.case_dir, cwd)
    os.makedirs(folder, exist_ok=True)
    t.start_target()
    process = t.start(cwd=folder)
    chm_path = windows_path(os.path.join(t.app_dir, "TazuClk.chm"))
    choose_by_dwell(t, "Help1")
    if opens:
        # The system's viewer, given the help beside the exe.
        viewers = wait_for(lambda: help_viewers(t), 15, "no help viewer started")
        check(any(v.lower().endswith(" " + chm_path.lower()) for v in viewers),
              f"the viewer did not get {chm_path}: {viewers}")
        # It read the help: its window bears the help's own title.
        wait_for(lambda: subprocess.run(["xdotool", "search", "--name", "^たずクリック。ヘルプ$"],
                                        env=t.s.env, stdout=subprocess.DEVNULL).returncode == 0,
                 15, "no window of the help's title")
        rc, out = t.s.run([os.path.join(t.bin, "WineProbe.exe"), "find-ok", "2000"])
        check(rc != 0, f"a box although the help opened: {out!r}")
    else:
        rc, out = t.s.run([os.path.join(t.bin, "WineProbe.exe"), "find-ok", "15000"])
        check(rc == 0, f"no box for the missing help: {out!r}")
        lines = out.splitlines()
        check(lines[1:4] == ["ヘルプを開けません。", "ヘルプのファイルが見つかりません:", chm_path],
              f"box text: {out!r}")
        x, y = (int(v) for v in lines[-1].split())
        t.s.move(x, y)
        wait_for(lambda: t.s.run([os.path.join(t.bin, "WineProbe.exe"), "find-ok", "0"])[0] != 0,
                 15, "a rest on OK did not press it")
        check(help_viewers(t) == [], f"a viewer started: {help_viewers(t)}")
    check(process.poll() is None, "the program ended")
    # The toolbar goes on clicking, right of the viewer's window.
    t.dwell_at(1150, 400)
    wait_events(t, ["down L 1150 400", "up L 1150 400"])


def case_help_current_folder(t):
    """Started in its own folder: the help by its relative name, as ever."""
    help_case(t, "app", chm=True, opens=True)


def case_help_beside_exe(t):
    """Started from a shortcut whose working folder is another one: the help
    beside the exe, by its full path."""
    help_case(t, "elsewhere", chm=True, opens=True)


def case_help_missing(t):
    """No help anywhere it looks: a box says so, and a rest on its OK closes it."""
    help_case(t, "app", chm=False, opens=False)


RUN_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Run"


def autostart_value(t):
    """The data of our value under the Run key, None when there is none."""
    rc, out = t.s.run(["reg", "query", RUN_KEY, "/v", "TazuClick"])
    if rc != 0:
        return None
    for line in out.splitlines():
        parts = line.split(None, 2)
        if len(parts) == 3 and parts[0] == "TazuClick":
            return parts[2].strip()
    return None


def case_autostart_registry(t):
    """Start at login: the menu item writes the Run value with the exe's
    quoted path and deletes it again; the settings file keeps its bytes."""
    t.write_settings(**FAST)
    t.start()
    check(autostart_value(t) is None, "a Run value before the item was chosen")
    # Taken once the pointer has been over the toolbar, whose hit tests save.
    x, y = t.client_origin()
    t.s.move(x + 8, y + 10)
    time.sleep(0.5)
    before = t.settings_bytes()
    choose_by_dwell(t, "Autostart")
    wait_for(lambda: autostart_value(t) is not None, 10, "no Run value after choosing the item")
    value = autostart_value(t)
    check(value.startswith('"') and value.lower().endswith('\\tazuclick.exe"'),
          f"the Run value is not the exe's quoted path: {value!r}")
    choose_by_dwell(t, "Autostart")
    wait_for(lambda: autostart_value(t) is None, 10, "the Run value stayed after unchecking")
    check(t.settings_bytes() == before, f"the item changed the settings file: {before!r} -> {t.settings_bytes()!r}")


CASES = {
    "single_click": case_single_click,
    "double_click": case_double_click,
    "right_click": case_right_click,
    "alt_key": case_alt_key,
    "drag": case_drag,
    "move_toolbar": case_move_toolbar,
    "settings_shift_jis": case_settings_shift_jis,
    "second_copy": case_second_copy,
    "settings_byte_order_mark": case_settings_byte_order_mark,
    "start_off": case_start_off,
    "unwritable_settings": case_unwritable_settings,
    "start_box_by_dwell": case_start_box_by_dwell,
    "settings_user_name_outside_code_page": case_settings_user_name_outside_code_page,
    "profile_rules": case_profile_rules,
    "menu_keyboard": case_menu_keyboard,
    "close_drag_held": case_close_drag_held,
    "end_session_drag_held": case_end_session_drag_held,
    "screen_shrink": case_screen_shrink,
    "scale_two": case_scale_two,
    "countdown_view": case_countdown_view,
    "countdown_view_scale_two": case_countdown_view_scale_two,
    "steady_rest_after_moves": case_steady_rest_after_moves,
    "autostart_registry": case_autostart_registry,
    "scroll_pad": case_scroll_pad,
    "scroll_pad_user_press": case_scroll_pad_user_press,
    "help_current_folder": case_help_current_folder,
    "help_beside_exe": case_help_beside_exe,
    "help_missing": case_help_missing,
}


# ------------------------------------------------------------- commands

def prepare(args):
    e = Environment(args.work)
    os.makedirs(e.work, exist_ok=True)
    if not os.path.isdir(os.path.join(e.locale, "ja_JP.UTF-8")):
        os.makedirs(e.locale, exist_ok=True)
        subprocess.run(["localedef", "-i", "ja_JP", "-f", "UTF-8",
                        os.path.join(e.locale, "ja_JP.UTF-8")], check=True)
    if os.path.exists(os.path.join(e.prefix, "system.reg")):
        return 0
    shutil.rmtree(e.prefix, ignore_errors=True)
    with Session(e) as s:
        rc, _ = s.run(["wineboot", "-i"], timeout=300)
        check(rc == 0, f"wineboot failed ({rc})")
        for key, name, value in [
                (r"HKCU\Software\Wine\X11 Driver", "Managed", "N"),
                (r"HKCU\Software\Wine\X11 Driver", "Decorated", "N"),
                # No sound device: PlaySound returns at once instead of waiting for one.
                (r"HKCU\Software\Wine\Drivers", "Audio", "")]:
            rc, _ = s.run(["reg", "add", key, "/v", name, "/d", value, "/f"])
            check(rc == 0, f"reg add {key} {name} failed")
    return 0


def run_case(args):
    e = Environment(args.work)
    check(os.path.exists(os.path.join(e.prefix, "system.reg")), "run 'prepare' first")
    with Session(e) as s:
        t = Toolbar(s, args.bin, args.sound, args.case)
        try:
            CASES[args.case](t)
        except Failure:
            shot = os.path.join(t.case_dir, "failure.png")
            try:
                screen = s.screenshot()
                write_png(shot, screen.crop((0, 0, screen.width, screen.height), 0))
                print(f"screen at the failure: {shot}", file=sys.stderr)
            except Exception:  # the report matters more than the picture
                pass
            raise
    print(f"{args.case}: passed")
    return 0


def screenshots(args):
    e = Environment(args.work)
    os.makedirs(args.outdir, exist_ok=True)
    with Session(e) as s:
        t = Toolbar(s, args.bin, args.sound, "screenshots")
        t.write_settings(**dict(FAST, large="0"))
        t.start_target()
        t.start()
        t.s.move(100, 100)
        time.sleep(1.0)
        write_png(os.path.join(args.outdir, "toolbar-normal.png"),
                  s.screenshot().crop(t.window_rect()))
        open_menu(t)
        t.s.xdotool("key", "v")
        wait_for(lambda: (r := t.window_rect()) and r[3] - r[1] == 40 + 2 * FRAME, 10,
                 "no large display")
        t.s.move(100, 100)
        time.sleep(1.0)
        write_png(os.path.join(args.outdir, "toolbar-large.png"),
                  s.screenshot().crop(t.window_rect()))
        t.rest_on("drag", 10.8)  # ten seconds on the drag button: continuous drag
        t.s.move(100, 100)
        time.sleep(1.0)
        screen = s.screenshot()
        write_png(os.path.join(args.outdir, "toolbar-continuous-drag.png"),
                  screen.crop(t.window_rect()))
        x, y = t.client_origin()
        check(screen[x + 2, y + 2] == FUCHSIA, f"continuous drag background {screen[x + 2, y + 2]}")
    for name in ("toolbar-normal", "toolbar-large", "toolbar-continuous-drag"):
        print(os.path.join(args.outdir, name + ".png"))
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    sub = parser.add_subparsers(dest="command", required=True)
    p = sub.add_parser("prepare")
    p.add_argument("--work", required=True)
    for name in ("run", "screenshots"):
        p = sub.add_parser(name)
        if name == "run":
            p.add_argument("case", choices=sorted(CASES))
        else:
            p.add_argument("outdir")
        p.add_argument("--work", required=True)
        p.add_argument("--bin", required=True, help="folder of TazuClick.exe and the helpers")
        p.add_argument("--sound", required=True, help="the Tazuclick.wav to put beside it")
    sub.add_parser("list")
    args = parser.parse_args()
    try:
        if args.command == "prepare":
            return prepare(args)
        if args.command == "run":
            return run_case(args)
        if args.command == "screenshots":
            return screenshots(args)
        print("\n".join(sorted(CASES)))
        return 0
    except Failure as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())
