#!/usr/bin/env python3
"""Outside measurements of the running application under Xvfb.

Sub-commands:
  run      measure the figures (scripts/measure-outside.sh starts the display and calls this)
  gen      write a data file of N synthetic notes, one of them pinned and newest (1 MB or 2 KB)
  shot     save a screenshot of the display as PNG

Only the standard library is used: X is driven with xdotool, the screen read with xwd and with libX11
through ctypes, the process read from /proc.
"""

import argparse
import ctypes
import datetime
import hashlib
import json
import os
import random
import shutil
import signal
import struct
import subprocess
import sys
import time
import zlib

# --------------------------------------------------------------------------------------------------------
# Synthetic data: the shapes the in-process benchmarks use (bench/synthetic_db.cpp), rebuilt here.

ENGLISH = [
    "We agreed to ship the first beta before the end of the month.",
    "The migration script still fails on databases with more than ten thousand rows.",
    "Remember to ask Sarah about the updated budget for the design review.",
    "Performance regressed after the last refactoring of the rendering pipeline.",
    "A short walk after lunch makes the afternoon far more productive.",
    "The client wants the export to keep the original time zone of every entry.",
    "Read the chapter on error handling again before the workshop on Thursday.",
    "Caching the parsed documents cut the start-up time roughly in half.",
    "Nobody could reproduce the crash on a clean installation.",
    "The new keyboard shortcuts need to be documented in the help guide.",
]
JAPANESE = [
    "今日は新しいプロジェクトの打ち合わせがありました。",
    "来週までに資料をまとめて共有する必要があります。",
    "京都の紅葉はとても綺麗で、写真をたくさん撮りました。",
    "パフォーマンスの問題は、キャッシュを見直すことで解決できそうです。",
    "明日の朝は早めに出社して、レビューの準備をする予定です。",
    "この本の第三章は特に参考になったので、もう一度読み直したい。",
    "週末に家族と一緒に温泉へ行きました。",
    "バグの原因はタイムゾーンの扱いにありました。",
]
EMOJI = ["🚀", "✅", "📝", "🎉", "💡", "🔥", "😊", "📌", "⚠️", "👍🏽"]
TAGS = ["work", "personal", "ideas", "todo", "meeting", "research", "reading",
        "project-x", "draft", "日本語", "旅行", "レシピ", "urgent", "2026"]
FOLDER_NAMES = ["Work", "Personal", "Ideas", "Projects", "Reading", "Recipes", "Travel",
                "仕事", "メモ", "勉強", "Journal", "Archive", "Meetings", "Research"]
CODE_BLOCKS = [
    "```cpp\nauto it = std::find_if(notes.begin(), notes.end(), [&](const Note& n) {\n    return n.id == id;\n});\n"
    "if (it != notes.end())\n    it->orderIndex = index;\n```\n",
    "```python\ndef word_count(text: str) -> int:\n    return len(text.split())\n\nprint(word_count(\"hello world\"))\n```\n",
    "```json\n{\"theme\": \"dark\", \"accent\": \"#5E6AD2\", \"fontSize\": 14}\n```\n",
    "```bash\ncmake --preset release && cmake --build --preset release -j\n```\n",
]
LINKS = [
    "[Qt documentation](https://doc.qt.io/qt-6/qstring.html)",
    "[the design document](file:///home/user/Documents/design.md)",
    "<https://example.com/issues/4211>",
    "[メール](mailto:tanaka@example.jp)",
    "![diagram](media/img_1767225600000.png)",
]
ICONS = ["folder", "work", "idea", "code", "rocket", "book", "star", "personal"]
COLORS = [0xFF5E6AD2, 0xFFE5484D, 0xFF30A46C, 0xFFF76B15, 0xFF8E4EC6, 0xFF0090FF]

EPOCH_START = 1_677_628_800_000_000  # 2023-03-01, local wall clock in microseconds
EPOCH_END = 1_772_323_200_000_000    # 2026-03-01
# Later than every generated stamp: the note measured is the newest, so the list opens on it.
NEWEST = 1_780_000_000_000_000


class Gen:
    def __init__(self, seed):
        self.r = random.Random(seed)

    def below(self, n):
        return self.r.randrange(n)

    def chance(self, percent):
        return self.below(100) < percent

    def pick(self, items):
        return items[self.below(len(items))]

    def uuid(self):
        digits = [self.below(16) for _ in range(32)]
        digits[12] = 4
        digits[16] = 8 + (digits[16] & 3)
        h = "".join("0123456789abcdef"[d] for d in digits)
        return f"{h[:8]}-{h[8:12]}-{h[12:16]}-{h[16:20]}-{h[20:]}"

    def stamp_micros(self, not_before=0):
        micros = max(EPOCH_START + self.below(EPOCH_END - EPOCH_START), not_before)
        if not self.chance(33) and micros - micros % 1000 >= not_before:
            micros -= micros % 1000
        return micros

    def sentence(self):
        s = self.pick(JAPANESE) if self.chance(40) else self.pick(ENGLISH)
        if self.chance(20):
            s += " " + self.pick(EMOJI)
        return s

    def markdown(self, title, target_bytes):
        parts = ["# " + title + "\n\n"]
        size = len(parts[0].encode())
        while size < target_bytes:
            kind = self.below(7)
            if kind == 0:
                block = "## " + self.pick(ENGLISH)[: 24 + self.below(16)].strip() + "\n"
            elif kind == 1:
                block = "".join("- " + self.sentence() + "\n" for _ in range(2 + self.below(4)))
            elif kind == 2:
                block = "".join(("- [x] " if self.chance(40) else "- [ ] ") + self.sentence() + "\n"
                                for _ in range(2 + self.below(4)))
            elif kind == 3:
                block = self.pick(CODE_BLOCKS)
            elif kind == 4:
                block = "> " + self.sentence() + "\n"
            elif kind == 5:
                block = self.sentence() + " See " + self.pick(LINKS) + " for details.\n"
            else:
                n = 2 + self.below(3)
                block = " ".join(self.sentence() for _ in range(n)) + "\n"
            block += "\n"
            size += len(block.encode())
            parts.append(block)
        return "".join(parts)


def stamp_text(micros):
    """The data file's local time stamp: milliseconds, plus microseconds when there are any."""
    dt = datetime.datetime(1970, 1, 1) + datetime.timedelta(microseconds=micros)
    text = dt.strftime("%Y-%m-%dT%H:%M:%S.") + "%03d" % (dt.microsecond // 1000)
    if dt.microsecond % 1000:
        text += "%03d" % (dt.microsecond % 1000)
    return text


def make_data(note_count, folder_count, seed, target):
    """The synthetic database; `target` is "big" (1 MB) or "small" (2 KB): that note is pinned and newest,
    so the program opens it first. Returns the document and the target note's id."""
    g = Gen(seed)
    folders = []
    for i in range(folder_count):
        fid = g.uuid()
        name = g.pick(FOLDER_NAMES) + (f" {i}" if i >= len(FOLDER_NAMES) else "")
        folder = {
            "id": fid, "name": name, "orderIndex": i, "iconName": g.pick(ICONS),
            "colorValue": g.pick(COLORS), "isDeleted": g.chance(4), "isProtected": False,
            "password": None, "createdAt": stamp_text(g.stamp_micros()),
        }
        if g.chance(6):
            folder["isProtected"] = True
            folder["password"] = hashlib.sha256(fid.encode()).hexdigest()
        folders.append(folder)
    open_folders = [f["id"] for f in folders if not f["isDeleted"] and not f["isProtected"]]

    notes = []
    for i in range(note_count):
        title_src = g.pick(JAPANESE)[: 12 + g.below(8)] if g.chance(30) else g.pick(ENGLISH)[: 20 + g.below(30)]
        title = title_src.strip()
        note = {
            "id": g.uuid(),
            "folderId": folders[g.below(folder_count)]["id"] if folder_count else "default",
            "title": title,
            "content": g.markdown(title, 1500 + g.below(700)),
            "orderIndex": i,
            "isFavorite": g.chance(10),
            "isPinned": g.chance(3),
            "isDeleted": False,
            "deletedAt": None,
            "tags": [g.pick(TAGS) for _ in range(g.below(4))],
        }
        created = g.stamp_micros()
        updated = g.stamp_micros(created)
        note["createdAt"] = stamp_text(created)
        note["updatedAt"] = stamp_text(updated)
        if g.chance(5):
            note["isDeleted"] = True
            note["deletedAt"] = stamp_text(g.stamp_micros(updated))
        notes.append(note)

    # The note typed into, built like the others but of the wanted size.
    size = 1_000_000 if target == "big" else 2_000
    title = "Measured note" if target == "big" else "Measured small note"
    measured = {
        "id": g.uuid(), "folderId": open_folders[0] if open_folders else "default", "title": title,
        "content": g.markdown(title, size), "orderIndex": note_count, "isFavorite": False, "isPinned": True,
        "isDeleted": False, "deletedAt": None, "tags": ["work"],
        "createdAt": stamp_text(NEWEST - 1000), "updatedAt": stamp_text(NEWEST),
    }
    notes.insert(0, measured)
    doc = {"app": "Zeltrova", "version": "1.0.0", "exportedAt": stamp_text(EPOCH_END + 31_000_000_000),
           "folders": folders, "notes": notes}
    return doc, measured


def cmd_gen(a):
    doc, measured = make_data(a.notes, a.folders, a.seed, a.target)
    tmp = a.out + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        json.dump(doc, f, ensure_ascii=False, indent=2)
    os.replace(tmp, a.out)
    print(f"wrote {a.out}: {len(doc['notes'])} notes, {len(doc['folders'])} folders, "
          f"{os.path.getsize(a.out)} bytes; measured note {len(measured['content'].encode())} bytes")


# --------------------------------------------------------------------------------------------------------
# The display: screenshots with xwd, read here.

class Frame:
    def __init__(self, width, height, stride, bpp, data, offset):
        self.width, self.height, self.stride, self.bpp = width, height, stride, bpp
        self.data, self.offset = data, offset

    def row(self, y, x0=0, x1=None):
        x1 = self.width if x1 is None else x1
        step = self.bpp // 8
        start = self.offset + y * self.stride
        return self.data[start + x0 * step: start + x1 * step]

    def png(self, path):
        raw = bytearray()
        for y in range(self.height):
            raw.append(0)
            row = self.row(y)
            step = self.bpp // 8
            out = bytearray(self.width * 3)
            out[0::3] = row[2::step]
            out[1::3] = row[1::step]
            out[2::3] = row[0::step]
            raw += out

        def chunk(kind, body):
            c = struct.pack(">I", len(body)) + kind + body
            return c + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)))
            f.write(chunk(b"IDAT", zlib.compress(bytes(raw), 3)))
            f.write(chunk(b"IEND", b""))


class _XImage(ctypes.Structure):
    pass


_DESTROY = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.POINTER(_XImage))
_XImage._fields_ = [
    ("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int), ("format", ctypes.c_int),
    ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
    ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
    ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int), ("red_mask", ctypes.c_ulong),
    ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong), ("obdata", ctypes.c_void_p),
    ("create_image", ctypes.c_void_p), ("destroy_image", _DESTROY), ("get_pixel", ctypes.c_void_p),
    ("put_pixel", ctypes.c_void_p), ("sub_image", ctypes.c_void_p), ("add_pixel", ctypes.c_void_p),
]


class RegionReader:
    """Reads one rectangle of the screen straight from the X server (libX11's XGetImage through ctypes):
    a few milliseconds for a list column, where a whole-screen xwd takes a hundred or more, so the start
    can be polled finely without taking much CPU from the program measured."""

    def __init__(self, display):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XGetImage.restype = ctypes.POINTER(_XImage)
        self.x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                       ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.dpy = self.x11.XOpenDisplay(display.encode())
        if not self.dpy:
            raise RuntimeError(f"cannot open display {display}")
        self.root = self.x11.XDefaultRootWindow(self.dpy)

    def read(self, x0, y0, x1, y1):
        image = self.x11.XGetImage(self.dpy, self.root, x0, y0, x1 - x0, y1 - y0, ctypes.c_ulong(-1).value, 2)
        if not image:
            raise RuntimeError("XGetImage failed")
        img = image.contents
        data = ctypes.string_at(img.data, img.bytes_per_line * img.height)
        img.destroy_image(image)
        return data

    def close(self):
        self.x11.XCloseDisplay(self.dpy)


def grab(display):
    """The whole screen as a Frame (xwd, ZPixmap, 24 or 32 bits per pixel)."""
    data = subprocess.run(["xwd", "-root", "-silent", "-display", display], check=True,
                          stdout=subprocess.PIPE).stdout
    fields = struct.unpack(">25I", data[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    bpp, stride, ncolors = fields[11], fields[12], fields[19]
    if bpp not in (24, 32):
        raise RuntimeError(f"unexpected screenshot format: {bpp} bits per pixel")
    return Frame(width, height, stride, bpp, data, header_size + 12 * ncolors)


# --------------------------------------------------------------------------------------------------------
# The process: CPU of all its threads, resident memory.

TICK_NS = 1e9 / os.sysconf("SC_CLK_TCK")


class Cpu:
    """One reading of a process's CPU time. Threads' run times from schedstat (nanoseconds) where every
    thread seen before is still there; otherwise utime+stime of the whole process (clock ticks), which
    keeps the time of threads that ended."""

    def __init__(self, pid):
        self.when = time.monotonic()
        self.tasks = {}
        for tid in os.listdir(f"/proc/{pid}/task"):
            try:
                with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                    self.tasks[tid] = int(f.read().split()[0])
            except (FileNotFoundError, ProcessLookupError):
                pass
        with open(f"/proc/{pid}/stat") as f:
            stat = f.read()
        fields = stat[stat.rindex(")") + 2:].split()
        self.ticks_ns = (int(fields[11]) + int(fields[12])) * TICK_NS

    def since(self, before):
        """CPU seconds from `before` to this reading."""
        if set(before.tasks) <= set(self.tasks):
            return sum(self.tasks[t] - before.tasks.get(t, 0) for t in self.tasks) / 1e9
        return (self.ticks_ns - before.ticks_ns) / 1e9


def rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    return float("nan")


def wait_rest(pid, quiet, cap, allowance, poll=0.05):
    """Waits until the process used at most `allowance` CPU seconds per second over the last `quiet`
    seconds, at most `cap` seconds. Returns (reading at the start of that quiet span, last reading, whether
    it rested); when it did not rest, both readings are the last."""
    readings = [Cpu(pid)]
    start = readings[0].when
    while True:
        time.sleep(poll)
        now = Cpu(pid)
        readings.append(now)
        old = [r for r in readings if now.when - r.when >= quiet]
        if old and now.since(old[-1]) <= allowance * (now.when - old[-1].when):
            return old[-1], now, True
        if now.when - start >= cap:
            return now, now, False


# --------------------------------------------------------------------------------------------------------
# One run of the program: its own directory (portable mode: the data beside the binary), its own home.

class Program:
    def __init__(self, binary, rundir, display, data_file):
        self.rundir, self.display = rundir, display
        os.makedirs(rundir, exist_ok=True)
        # The program keeps its data beside its real path (symbolic links resolved): a hard link to the
        # copy under test puts it in this directory.
        self.exe = os.path.join(rundir, "zeltrova")
        if not os.path.exists(self.exe) or not os.path.samefile(self.exe, binary):
            if os.path.lexists(self.exe):
                os.remove(self.exe)
            try:
                os.link(binary, self.exe)
            except OSError:
                shutil.copy2(binary, self.exe)
        self.datadir = os.path.join(rundir, "data")
        os.makedirs(self.datadir, exist_ok=True)
        if data_file:
            for name in os.listdir(self.datadir):
                path = os.path.join(self.datadir, name)
                shutil.rmtree(path) if os.path.isdir(path) else os.remove(path)
            shutil.copyfile(data_file, os.path.join(self.datadir, "zeltrova_data.json"))
        home = os.path.join(rundir, "home")
        self.env = dict(os.environ)
        for key in [k for k in self.env if k.startswith(("XDG_", "QT_", "WAYLAND"))]:
            del self.env[key]
        self.env.update({
            "HOME": home, "DISPLAY": display, "QT_QPA_PLATFORM": "xcb",
            "XDG_CONFIG_HOME": os.path.join(home, ".config"), "XDG_DATA_HOME": os.path.join(home, ".local/share"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"), "XDG_STATE_HOME": os.path.join(home, ".local/state"),
            "XDG_RUNTIME_DIR": os.path.join(rundir, "runtime"),
        })
        for key in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"):
            os.makedirs(self.env[key], mode=0o700, exist_ok=True)
        self.proc = None
        self.started = None

    def start(self):
        self.log = open(os.path.join(self.rundir, "program.log"), "ab")
        self.started = time.monotonic()
        self.proc = subprocess.Popen([self.exe], env=self.env, cwd=self.rundir, stdout=self.log,
                                     stderr=subprocess.STDOUT, start_new_session=True)
        return self.proc.pid

    @property
    def pid(self):
        return self.proc.pid

    def alive(self):
        return self.proc is not None and self.proc.poll() is None

    def window(self, timeout=30.0):
        """The program's visible top-level window: (id, x, y, width, height)."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if not self.alive():
                raise RuntimeError("the program ended before showing a window")
            out = xdo(self.display, "search", "--onlyvisible", "--pid", str(self.pid), check=False)
            for wid in out.split():
                geo = xdo(self.display, "getwindowgeometry", "--shell", wid, check=False)
                vals = dict(line.split("=", 1) for line in geo.split() if "=" in line)
                if int(vals.get("WIDTH", 0)) > 200 and int(vals.get("HEIGHT", 0)) > 200:
                    return int(wid), int(vals["X"]), int(vals["Y"]), int(vals["WIDTH"]), int(vals["HEIGHT"])
            time.sleep(0.02)
        raise RuntimeError("no window appeared")

    def stop(self):
        """Asks the program to quit (it finishes its saves), then ends it if it does not."""
        if not self.alive():
            return
        self.proc.send_signal(signal.SIGTERM)
        try:
            self.proc.wait(timeout=20)
        except subprocess.TimeoutExpired:
            print("  (the program did not quit within 20 s of SIGTERM; killed)", file=sys.stderr)
            self.proc.kill()
            self.proc.wait()
        self.log.close()


def xdo(display, *args, check=True):
    r = subprocess.run(["xdotool", *args], env=dict(os.environ, DISPLAY=display), stdout=subprocess.PIPE,
                       stderr=subprocess.DEVNULL, text=True)
    if check and r.returncode != 0:
        raise RuntimeError("xdotool " + " ".join(args) + " failed")
    return r.stdout.strip()


# --------------------------------------------------------------------------------------------------------
# Measurements. Each starts a fresh process and ends it.

REST_QUIET = 0.5      # seconds without CPU that count as "at rest" (the program has 250-500 ms timers)
REST_ALLOWANCE = 0.02  # CPU seconds per second still counted as nothing (a caret blink, a clock tick)
TAIL_QUIET = 0.8      # after typing: longer than the 500 ms save delay, so the save is inside the span
TAIL_CAP = 3.0        # and never more than this after the last key


def settle(prog, cap=120.0):
    _, _, rested = wait_rest(prog.pid, REST_QUIET, cap, REST_ALLOWANCE)
    if not rested:
        print(f"  (the program did not come to rest within {cap:.0f} s)", file=sys.stderr)


def idle_rate(pid, spans=4, seconds=0.5):
    """CPU seconds per second at rest: the median of a few short spans, so that one late piece of work
    (a timer that fires once) does not count as the cost of resting."""
    rates = []
    before = Cpu(pid)
    for _ in range(spans):
        time.sleep(seconds)
        after = Cpu(pid)
        rates.append(after.since(before) / (after.when - before.when))
        before = after
    return median(rates)


def measure_work(prog, action, idle):
    """CPU seconds the program spends on `action` and what follows it until rest (at most TAIL_CAP after
    the action), less what it spends at rest in as long a span."""
    before = Cpu(prog.pid)
    action()
    _, end, rested = wait_rest(prog.pid, TAIL_QUIET, TAIL_CAP, idle + REST_ALLOWANCE)
    span = end.when - before.when
    raw = end.since(before)
    return raw - idle * span, raw, span, rested


def editor_point(win):
    """A point on the first line of the note's text in the default layout (sidebar 220 px, list 300 px)."""
    _, x, y, w, h = win
    return x + min(w - 40, 220 + 5 + 300 + 5 + 200), y + 200


def run_keys(a, data_file, text):
    prog = Program(a.binary, a.rundir, a.display, data_file)
    prog.start()
    try:
        win = prog.window()
        settle(prog)
        px, py = editor_point(win)
        xdo(a.display, "mousemove", str(px), str(py), "click", "1")
        # On the empty line under the note's heading, or on a new line after its last one.
        xdo(a.display, "key", *(["ctrl+Home", "Down"] if a.type_at == "top" else ["ctrl+End", "Return"]))
        settle(prog)
        idle = idle_rate(prog.pid)
        typing = []

        def type_text():
            t = time.monotonic()
            xdo(a.display, "type", "--delay", str(a.key_delay), text)
            typing.append(time.monotonic() - t)

        cpu, raw, span, rested = measure_work(prog, type_text, idle)
        grab(a.display).png(os.path.join(a.rundir, "after-typing.png"))
    finally:
        prog.stop()
    # The keys must have reached the note: the saved file holds the typed text.
    with open(os.path.join(prog.datadir, "zeltrova_data.json"), encoding="utf-8") as f:
        typed = text in f.read()
    return {"ms_per_key": cpu * 1000 / len(text), "raw_per_key": raw * 1000 / len(text), "span": span, "typing": typing[0], "rested": rested, "idle": idle,
            "typed": typed}


def run_search(a, data_file, word):
    prog = Program(a.binary, a.rundir, a.display, data_file)
    prog.start()
    letters = []
    try:
        prog.window()
        settle(prog)
        xdo(a.display, "key", "ctrl+f")
        settle(prog)
        idle = idle_rate(prog.pid)
        for ch in word:
            cpu, raw, span, rested = measure_work(prog, lambda: xdo(a.display, "type", ch), idle)
            letters.append({"ms": cpu * 1000, "raw": raw * 1000, "span": span, "rested": rested})
        grab(a.display).png(os.path.join(a.rundir, "after-search.png"))
    finally:
        prog.stop()
    return {"letters": letters, "idle": idle}


def run_start(a, data_file):
    """Time from the exec to the window, to the list painted as it stays, and to rest; memory at rest.
    The list counts as shown from the first screenshot after which its rows look as they do at rest."""
    prog = Program(a.binary, a.rundir, a.display, data_file)
    prog.start()
    t0 = prog.started
    try:
        win = prog.window()
        t_window = time.monotonic() - t0
        _, wx, wy, ww, wh = win
        # The list's rows below the first one (the selected row fades in its highlight), above the footer,
        # between the sidebar and the editor, in the default layout (sidebar 220 px, list 300 px).
        rows = (wx + 225 + 10, wy + 250, wx + min(ww, 525) - 10, wy + wh - 60)
        reader = RegionReader(a.display)
        frames = []
        readings = [Cpu(prog.pid)]
        rest_at = None
        try:
            while time.monotonic() - t0 < 120:
                taken = time.monotonic() - t0
                region = reader.read(*rows)
                frames.append((taken, time.monotonic() - t0, zlib.crc32(region)))
                now = Cpu(prog.pid)
                readings.append(now)
                old = [r for r in readings if now.when - r.when >= REST_QUIET]
                if old and now.since(old[-1]) <= REST_ALLOWANCE * (now.when - old[-1].when):
                    rest_at = old[-1]
                    break
                time.sleep(0.01)
            final_hash = zlib.crc32(reader.read(*rows))
        finally:
            reader.close()
        grab(a.display).png(os.path.join(a.rundir, "at-rest.png"))
        # Shown by the end of the first reading after which the rows look as they do at rest; not yet at the
        # start of the reading before it. The later bound is the figure, the gap between them its precision.
        shown, gap = None, None
        for i in range(len(frames) - 1, -1, -1):
            if frames[i][2] != final_hash:
                break
            shown = frames[i][1]
            gap = frames[i][1] - frames[i - 1][0] if i > 0 else None
        rss = rss_mb(prog.pid)
        # All the CPU the process used from its exec to rest, every thread (clock ticks).
        cpu_to_rest = rest_at.ticks_ns / 1e6 if rest_at else None
        after = Cpu(prog.pid)
        time.sleep(3.0)
        later = Cpu(prog.pid).since(after)
    finally:
        prog.stop()
    return {"window": t_window, "shown": shown, "rest": (rest_at.when - t0) if rest_at else None,
            "gap": gap, "rss": rss, "cpu_ms": cpu_to_rest, "later_ms": later * 1000, "frames": len(frames)}


# --------------------------------------------------------------------------------------------------------
# The figures, each beside its target.

# Plain lower-case words and spaces: nothing that the editor completes or turns into markup.
TYPED = (("the quick brown fox jumps over the lazy dog while we measure what each key costs " * 3)[:200])


def loadavg():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def median(values):
    values = sorted(v for v in values if v is not None)
    if not values:
        return None
    n = len(values)
    return values[n // 2] if n % 2 else (values[n // 2 - 1] + values[n // 2]) / 2


def verdict(value, target):
    if value is None:
        return "no value"
    return "meets" if value <= target else "misses"


def line(label, value, unit, target, load, fmt="{:.2f}"):
    shown = fmt.format(value) if value is not None else "-"
    print(f"{label:<44} {shown:>9} {unit:<3}  target {fmt.format(target):>6} {unit:<3} "
          f"{verdict(value, target):<8} load {load}", flush=True)


def data_file(a, notes, target):
    path = os.path.join(a.workdir, f"data-{notes}-{target}-seed{a.seed}.json")
    if not os.path.exists(path):
        t = time.monotonic()
        doc, _ = make_data(notes, a.folders, a.seed, target)
        with open(path + ".tmp", "w", encoding="utf-8") as f:
            json.dump(doc, f, ensure_ascii=False, indent=2)
        os.replace(path + ".tmp", path)
        print(f"  generated {path} ({os.path.getsize(path) / 1e6:.1f} MB, {time.monotonic() - t:.1f} s)",
              flush=True)
    return path


def figure_keys(a, notes, target, label, goal):
    path = data_file(a, notes, target)
    a.rundir = os.path.join(a.workdir, f"run-keys-{target}")
    results = []
    for i in range(a.repeats):
        load = loadavg()
        r = run_keys(a, path, TYPED)
        results.append(r)
        print(f"  run {i + 1}: {r['ms_per_key']:.2f} ms/key ({r['raw_per_key']:.2f} before taking off the"
              f" CPU at rest), {len(TYPED)} keys in {r['typing']:.1f} s"
              f" ({len(TYPED) / r['typing']:.0f}/s), span {r['span']:.1f} s"
              f"{'' if r['rested'] else ' (not at rest 3 s after the last key)'}, idle {r['idle'] * 1000:.2f} ms/s,"
              f" text {'saved' if r['typed'] else 'NOT FOUND in the saved file'}, load {load}", flush=True)
    if not all(r["typed"] for r in results):
        print("  the typed text did not reach the note in every run: see after-typing.png in " + a.rundir)
    line(label, median(r["ms_per_key"] for r in results), "ms", goal, loadavg())


def figure_search(a):
    path = data_file(a, a.notes, "small")
    a.rundir = os.path.join(a.workdir, "run-search")
    runs = []
    for i in range(a.repeats):
        load = loadavg()
        r = run_search(a, path, a.word)
        runs.append(r)
        print(f"  run {i + 1}: " + " ".join(f"{ch}={x['ms']:.1f}" for ch, x in zip(a.word, r["letters"]))
              + f" ms (at rest {r['idle'] * 1000:.2f} ms/s taken off), load {load}", flush=True)
        if not all(x["rested"] for x in r["letters"]):
            print("    (some letters were not followed by rest within 3 s)")
    load = loadavg()
    for k, ch in enumerate(a.word[: a.letters_shown]):
        line(f"search letter {k + 1} '{a.word[:k + 1]}' at {a.notes} notes",
             median(r["letters"][k]["ms"] for r in runs), "ms", 20.0, load, "{:.1f}")
    line(f"search, every letter of '{a.word}' at {a.notes} notes",
         median(x["ms"] for r in runs for x in r["letters"]), "ms", 20.0, load, "{:.1f}")
    worst = max(x["ms"] for r in runs for x in r["letters"])
    print(f"  (largest single letter: {worst:.1f} ms)")


def figure_start(a):
    path = data_file(a, a.notes, "small")
    a.rundir = os.path.join(a.workdir, "run-start")
    runs = []
    for i in range(a.repeats + 1):
        load = loadavg()
        r = run_start(a, path if i == 0 else None)
        tag = "first start in a fresh directory (not in the medians)" if i == 0 else f"start {i}"
        fmt = lambda v, f="{:.2f}": f.format(v) if v is not None else "-"
        print(f"  {tag}: window {fmt(r['window'])} s, list {fmt(r['shown'])} s (+-{fmt(r['gap'], '{:.3f}')}), rest {fmt(r['rest'])} s, "
              f"CPU to rest {fmt(r['cpu_ms'], '{:.0f}')} ms, RSS {r['rss']:.0f} MB, "
              f"CPU in the 3 s after rest {r['later_ms']:.0f} ms, {r['frames']} readings of the list, load {load}",
              flush=True)
        if i:
            runs.append(r)
    load = loadavg()
    line(f"start at {a.notes} notes: list shown", median(r["shown"] for r in runs), "s", 0.8, load)
    line(f"start at {a.notes} notes: at rest", median(r["rest"] for r in runs), "s", 1.2, load)
    line(f"start at {a.notes} notes: resident memory at rest", median(r["rss"] for r in runs), "MB", 300, load,
         "{:.0f}")


def snapshot_binary(binary, workdir):
    """A copy of the program taken while nobody writes it (a build may be linking it just now), so every
    run measures the same program."""
    target = os.path.join(workdir, "zeltrova-under-test")
    deadline = time.monotonic() + 600
    while True:
        st = os.stat(binary)
        time.sleep(2.0)
        again = os.stat(binary)
        if (st.st_size, st.st_mtime_ns) == (again.st_size, again.st_mtime_ns) and os.access(binary, os.X_OK):
            shutil.copy2(binary, target + ".tmp")
            after = os.stat(binary)
            if (after.st_size, after.st_mtime_ns) == (st.st_size, st.st_mtime_ns):
                os.replace(target + ".tmp", target)
                return target, st
        if time.monotonic() > deadline:
            raise SystemExit(f"{binary} kept changing for ten minutes")
        print(f"  ({binary} is being written; waiting)", flush=True)


def cmd_run(a):
    os.makedirs(a.workdir, exist_ok=True)
    source = a.binary
    a.binary, st = snapshot_binary(source, a.workdir)
    print(f"binary {source} ({time.ctime(st.st_mtime)}, {st.st_size} bytes), display {a.display}, "
          f"{a.repeats} runs each, {os.cpu_count()} CPUs, load {loadavg()}", flush=True)
    for what in a.only.split(","):
        print(f"\n== {what}", flush=True)
        if what == "keys-big":
            figure_keys(a, a.big_notes, "big", f"keystroke, 1 MB note ({a.big_notes} notes)", 3.0)
        elif what == "keys-small":
            figure_keys(a, a.notes, "small", f"keystroke, 2 KB note at {a.notes} notes", 1.5)
        elif what == "search":
            figure_search(a)
        elif what == "start":
            figure_start(a)
        else:
            raise SystemExit(f"unknown measurement: {what}")


def cmd_shot(a):
    grab(a.display).png(a.out)


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = p.add_subparsers(dest="cmd", required=True)
    g = sub.add_parser("gen", help="write a synthetic data file")
    g.add_argument("out")
    g.add_argument("--notes", type=int, default=50000)
    g.add_argument("--folders", type=int, default=50)
    g.add_argument("--seed", type=int, default=1)
    g.add_argument("--target", choices=["big", "small"], default="small")
    g.set_defaults(fn=cmd_gen)
    r = sub.add_parser("run", help="measure the figures")
    r.add_argument("--binary", required=True)
    r.add_argument("--display", required=True)
    r.add_argument("--workdir", required=True)
    r.add_argument("--notes", type=int, default=50000)
    r.add_argument("--big-notes", type=int, default=100)
    r.add_argument("--folders", type=int, default=50)
    r.add_argument("--seed", type=int, default=1)
    r.add_argument("--repeats", type=int, default=3)
    r.add_argument("--key-delay", type=int, default=100,
                   help="xdotool's delay between typed keys in milliseconds (the rate reached is printed)")
    r.add_argument("--type-at", choices=["top", "end"], default="top",
                   help="type under the note's heading or after its last line")
    r.add_argument("--word", default="performance", help="typed into the search field letter by letter")
    r.add_argument("--letters-shown", type=int, default=5)
    r.add_argument("--only", default="keys-big,keys-small,search,start")
    r.set_defaults(fn=cmd_run)
    s = sub.add_parser("shot", help="save a screenshot of the display as PNG")
    s.add_argument("--display", required=True)
    s.add_argument("out")
    s.set_defaults(fn=cmd_shot)
    a = p.parse_args()
    a.fn(a)


if __name__ == "__main__":
    main()
