#!/usr/bin/env python3
"""Runs every benchmark several times and prints one table of ratios.

Each figure is the time (or memory) of the program divided by that of a
reference measured in the same run, right beside it, so that a busy machine
moves both and not their ratio. Every run gives one ratio per figure; the
table shows the least, the median and the largest of them. A figure passes
when its median ratio is within the goal; a figure without a goal is there
for comparison.

Usage: run_benchmarks.py BUILD_DIR [--runs N] [--launches N] [--repetitions N]
                         [--window-launches N] [--platforms offscreen,xvfb]
                         [--no-peers] [--startup-only | --windows-only]
"""

import argparse
import json
import os
import select
import signal
import statistics
import subprocess
import sys
import tempfile
import time

# A row whose goal holds for the largest ratio of the runs, not the median.
EVERY_RUN = "every run"

# (figure, goal, executable, subject benchmark, reference benchmark, clock).
# Work that only computes is timed by the process's CPU time, which another
# program busy on the same cores inflates far less than the wall clock; work
# that waits for the disk (the settings file is synced before it replaces
# the old one) is timed by the wall clock.
GOOGLE_FIGURES = [
    ("Append a record: 100 MB log vs empty log", 1.2,
     "bench_storage", "Append_HundredMegabytes/real_time", "Append_Empty/real_time", "real"),
    ("ReadLogFile, 1,000,000 lines vs read in one go + decode", 3.0,
     "bench_storage", "Read_ReadLogFile/real_time", "Read_OneGoAndDecode/real_time", "cpu"),
    ("Log viewer, first showing of that file vs bare QPlainTextEdit given the same text", 1.5,
     "bench_ui", "Viewer_Prohlizec/repeats:1/real_time", "Viewer_BarePlainTextEdit/repeats:1/real_time", "cpu"),
    ("Log viewer, re-activation with that file unchanged vs reading + decoding it", 1.5,
     "bench_ui", "Viewer_Reactivation/real_time", "Viewer_ReadAndDecode/real_time", "cpu"),
    ("History window in process, made, filled and painted on 10 years of daily records vs the log viewer's "
     "first showing of that file", None,
     "bench_ui", "History_Open/real_time", "History_ViewerOnTheSameFile/real_time", "cpu"),
    ("History window in process, resized and painted, 36,500 vs 365 daily records", None,
     "bench_ui", "History_Resize/36500/real_time", "History_Resize/365/real_time", "cpu"),
    ("Registry 10,000 vs 1,000 files: listing", 12.0,
     "bench_storage", "Registry_List/10000/real_time", "Registry_List/1000/real_time", "cpu"),
    ("Registry 10,000 vs 1,000 files: adding", 12.0,
     "bench_storage", "Registry_Add/10000/real_time", "Registry_Add/1000/real_time", "real"),
    ("Registry 10,000 vs 1,000 files: deleting", 12.0,
     "bench_storage", "Registry_Delete/10000/real_time", "Registry_Delete/1000/real_time", "real"),
    ("Registry 10,000 vs 1,000 files: settings dialog activation", 12.0,
     "bench_ui", "Registry_Activation/10000/real_time", "Registry_Activation/1000/real_time", "cpu"),
    ("Registry 10,000 vs 1,000 files: activation with sorting on", 12.0,
     "bench_ui", "Registry_ActivationSorted/10000/real_time", "Registry_ActivationSorted/1000/real_time", "cpu"),
    ("EvaluateBmi vs two std::from_chars", 3.0,
     "bench_core", "Bmi_EvaluateBmi", "Bmi_FromChars", "cpu"),
]

# The start-up goal holds against the window with one line of text under a
# real X server (Xvfb): any window that shows text pays for the font system,
# which the empty window never starts. The other start-up rows are there for
# comparison.
STARTUP_GOAL = 1.10
STARTUP_GOAL_PLATFORM = "xvfb"
# Programs a user might start instead: the program must paint sooner and take
# less memory than each of them.
PEERS = [("speedcrunch", "/usr/bin/speedcrunch"), ("galculator", "/usr/bin/galculator")]
PEER_GOAL = 1.0
UNITS = {}  # benchmark name: the unit of its times


def short_name(name):
    return name.replace("/repeats:1", "").replace("/real_time", "")


def run_google_benchmark(path, repetitions):
    """One run of a Google Benchmark program: real time per benchmark name.

    Each benchmark is repeated, the repetitions of all benchmarks shuffled
    together, so that a subject and its reference take turns; noise only
    ever adds time, so the fastest repetition of each stands for it."""
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        done = subprocess.run([path, "--benchmark_out=" + out.name, "--benchmark_out_format=json",
                               f"--benchmark_repetitions={repetitions}",
                               "--benchmark_enable_random_interleaving=true", "--benchmark_min_time=0.3"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if done.returncode != 0:
            sys.exit(f"{os.path.basename(path)} failed:\n{done.stderr}")
        with open(out.name, encoding="utf-8") as f:
            report = json.load(f)
    times = {}  # (name, clock): time
    for bench in report["benchmarks"]:
        if bench.get("error_occurred"):
            sys.exit(f"{os.path.basename(path)}: {bench['name']}: {bench.get('error_message')}")
        if bench.get("run_type") != "iteration":
            continue
        name = bench["run_name"]
        for clock in ("real", "cpu"):
            key = (name, clock)
            times[key] = min(times.get(key, float("inf")), bench[clock + "_time"])
        UNITS[name] = bench["time_unit"]
    return times


def launch(path, env, cwd):
    """Starts the program and waits for it: wall time, peak resident memory
    (KiB) and the processor time (user and system) it took."""
    start = time.perf_counter()
    process = subprocess.Popen([path], env=env, cwd=cwd,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    elapsed = time.perf_counter() - start
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        sys.exit(f"{os.path.basename(path)} ended with {process.returncode}: no first paint")
    return elapsed, usage.ru_maxrss, usage.ru_utime + usage.ru_stime


def interleaved(measure, paths, launches):
    """Launches of every program in turn; the median time, memory and
    processor time of each."""
    taken = {path: [] for path in paths}
    for _ in range(launches):
        for path in paths:
            taken[path].append(measure(path))
    return {path: tuple(statistics.median(values) for values in zip(*taken[path])) for path in paths}


class PaintWatcher:
    """Watches an X display for the first painted window of a process.

    A program that is not ours cannot end itself at its first paint, so every
    contender of the peer rows is watched the same way from outside: a window
    with the process's _NET_WM_PID, mapped, and with content that is not one
    colour. The process is then killed, and its peak resident memory is that
    up to its first paint."""

    def __init__(self, display_name):
        from Xlib import X, display, error
        self.X = X
        self.XError = error.XError
        self.display = display.Display(display_name)
        self.pid_atom = self.display.intern_atom("_NET_WM_PID")

    def painted(self, pid):
        X = self.X
        for window in self.display.screen().root.query_tree().children:
            try:
                if window.get_attributes().map_state != X.IsViewable:
                    continue
                geometry = window.get_geometry()
                if geometry.width < 50 or geometry.height < 30:
                    continue
                owner = window.get_full_property(self.pid_atom, X.AnyPropertyType)
                if not owner or owner.value[0] != pid:
                    continue
                data = window.get_image(0, 0, geometry.width, geometry.height, X.ZPixmap, 0xffffffff).data
                if data != data[:4] * (len(data) // 4):
                    return True
            except self.XError:
                continue  # the window went away meanwhile
        return False

    def launch(self, argv, env, cwd):
        """Starts the program, waits for its first painted window and kills
        it: wall time to that paint and peak resident memory (KiB)."""
        start = time.perf_counter()
        process = subprocess.Popen(argv, env=env, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        elapsed = None
        try:
            while time.perf_counter() - start < 30:
                if process.poll() is not None:
                    break
                if self.painted(process.pid):
                    elapsed = time.perf_counter() - start
                    break
                time.sleep(0.002)
        finally:
            if process.returncode is None:
                os.kill(process.pid, signal.SIGKILL)
                _, _, usage = os.wait4(process.pid, 0)
                process.returncode = -signal.SIGKILL
        if elapsed is None:
            sys.exit(f"{argv[0]}: no painted window within 30 s")
        return elapsed, usage.ru_maxrss, usage.ru_utime + usage.ru_stime


class Xvfb:
    """A virtual X server on a display number it picks itself."""

    def __init__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            self.process.kill()
            sys.exit("Xvfb did not start")
        self.display = ":" + number

    def stop(self):
        self.process.terminate()
        self.process.wait()


class ScreenWatcher:
    """Times what the program does on an X display as its user sees it.

    An action (a key pressed, a window resized or activated the way a
    window manager would) is timed from the moment the X server takes it to
    the last change it brings to the screen, both in the server's own
    milliseconds: the DAMAGE extension reports every drawing on the screen,
    and the program has finished once nothing has been drawn for a while
    and its main thread has stopped running. Its peak resident memory is
    reset before the action, so that the rise of the peak is the action's."""

    QUIET = 0.3  # seconds without drawing or running that end an action

    def __init__(self, display_name):
        from Xlib import X, Xatom, XK, display
        from Xlib.ext import damage  # noqa: F401 (registers the extension's requests)
        self.X, self.Xatom, self.XK = X, Xatom, XK
        self.display = display.Display(display_name)
        self.display.damage_query_version()
        self.root = self.display.screen().root
        self.root.damage_create(damage.DamageReportRawRectangles)
        # The server's time is read from the notice of a change to a
        # property of a window of our own.
        self.clock = self.root.create_window(-10, -10, 1, 1, 0, X.CopyFromParent, event_mask=X.PropertyChangeMask)
        self.clock_atom = self.display.intern_atom("QUORALIX_BENCH_CLOCK")
        self.pid_atom = self.display.intern_atom("_NET_WM_PID")
        self.name_atom = self.display.intern_atom("_NET_WM_NAME")
        self.utf8_atom = self.display.intern_atom("UTF8_STRING")
        self.display.flush()
        self.damage = []  # (server time in ms, our clock) of every drawing
        self.clock_times = []

    def pump(self, timeout):
        if not self.display.pending_events():
            if not select.select([self.display.fileno()], [], [], timeout)[0]:
                return
        while self.display.pending_events():
            event = self.display.next_event()
            if event.type == self.display.extension_event.DamageNotify:
                self.damage.append((event.timestamp, time.perf_counter()))
            elif event.type == self.X.PropertyNotify and event.window.id == self.clock.id:
                self.clock_times.append(event.time)

    def server_time(self):
        seen = len(self.clock_times)
        self.clock.change_property(self.clock_atom, self.Xatom.STRING, 8, b"t")
        self.display.flush()
        while len(self.clock_times) == seen:
            self.pump(1)
        return self.clock_times[-1]

    def windows(self, pid):
        """The process's mapped top-level windows by title."""
        found = {}
        for window in self.root.query_tree().children:
            try:
                if window.get_attributes().map_state != self.X.IsViewable:
                    continue
                owner = window.get_full_property(self.pid_atom, self.X.AnyPropertyType)
                if not owner or owner.value[0] != pid:
                    continue
                title = window.get_full_property(self.name_atom, self.utf8_atom)
                found[title.value.decode("utf-8") if title else ""] = window
            except Exception:
                continue  # the window went away meanwhile
        return found

    def window(self, pid, title_start):
        for title, window in self.windows(pid).items():
            if title.startswith(title_start):
                return window
        sys.exit(f"no window \"{title_start}…\" of the program")

    @staticmethod
    def _busy(pid):
        """The main thread's processor time so far (ns), and whether it is
        running or waiting to run rather than waiting for something."""
        with open(f"/proc/{pid}/task/{pid}/schedstat") as f:
            running = int(f.read().split()[0])
        with open(f"/proc/{pid}/task/{pid}/stat") as f:
            state = f.read().rsplit(")", 1)[1].split()[0]
        return running, state != "S"

    @staticmethod
    def _status_kib(pid, key):
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith(key + ":"):
                    return int(line.split()[1])
        sys.exit(f"no {key} in /proc/{pid}/status")

    def settle(self, process, since=0, must_draw=False, timeout=300):
        """Waits until the program is quiet: nothing drawn and its main
        thread asleep for a while (and, with `must_draw`, something drawn
        since self.damage[since]). The drawings since then, and when the
        main thread was last seen busy (our clock)."""
        start = last_busy = time.perf_counter()
        running, _ = self._busy(process.pid)
        while True:
            self.pump(0.001)
            if process.poll() is not None:
                sys.exit(f"the program ended with {process.returncode}")
            now = time.perf_counter()
            now_running, busy = self._busy(process.pid)
            if busy or now_running != running:
                running, last_busy = now_running, now
            drawn = self.damage[since:]
            last_drawn = drawn[-1][1] if drawn else start
            if (drawn or not must_draw) and now - max(last_busy, last_drawn) >= self.QUIET:
                return drawn, last_busy
            if now - start > timeout:
                sys.exit(f"the program did not finish within {timeout} s")

    def act(self, process, action, draws=True):
        """Performs the action and waits for its end: the time (s) to its last
        drawing, or for an action that may draw nothing (`draws` false) and
        drew nothing, to the moment the program was last seen busy; and the
        rise of the peak resident memory (KiB)."""
        self.settle(process)
        with open(f"/proc/{process.pid}/clear_refs", "w") as f:
            f.write("5")  # the peak starts again from what is resident now
        before = self._status_kib(process.pid, "VmRSS")
        since = len(self.damage)
        start = self.server_time()
        started = time.perf_counter()
        action()
        self.display.flush()
        drawn, last_busy = self.settle(process, since, must_draw=draws)
        seconds = (max(ms for ms, _ in drawn) - start) / 1000 if drawn else last_busy - started
        return seconds, self._status_kib(process.pid, "VmHWM") - before

    def key(self, name):
        code = self.display.keysym_to_keycode(self.XK.string_to_keysym(name))

        def press():
            self.display.xtest_fake_input(self.X.KeyPress, code)
            self.display.xtest_fake_input(self.X.KeyRelease, code)
        return press

    def focus(self, window):
        return lambda: window.set_input_focus(self.X.RevertToParent, self.X.CurrentTime)

    @staticmethod
    def resize(window, width, height):
        return lambda: window.configure(width=width, height=height)


class WatchedProgram:
    """watched_quoralix on a display, with a settings file that registers one
    log file, started and quiet, the main window active; ended on leaving."""

    def __init__(self, watcher, harness, work, env, log):
        self.watcher = watcher
        settings = os.path.join(work, log + ".ini")
        with open(settings, "wb") as f:
            f.write(f"[Soubory]\r\n{log}=Jiří Dvořák\r\n".encode("cp1250"))
        self.process = subprocess.Popen([harness, settings], cwd=work, env=env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        watcher.settle(self.process, len(watcher.damage), must_draw=True)
        self.main = watcher.window(self.process.pid, "Quoralix")
        self.act(watcher.focus(self.main), draws=False)

    def act(self, action, draws=True):
        return self.watcher.act(self.process, action, draws)

    def window(self, title_start):
        return self.watcher.window(self.process.pid, title_start)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.process.kill()
        self.process.wait()


HISTORY_TITLE = "Vývoj BMI"
# The history window's sizes on resizing, none of them the one it opens in.
RESIZES = [(901, 677), (811, 623), (957, 719)]


def measure_windows(display_name, harness, work, env, args, rows, notes):
    """The history window and the log viewer as the user meets them, watched
    from outside: ratios of medians in interleaved rounds, one per run."""
    logs = {"denni.log": ("--daily-log", 3650), "stoleti.log": ("--daily-log", 36500),
            "rok.log": ("--daily-log", 365), "velky.log": ("--log", 1_000_000)}
    for name, (kind, count) in logs.items():
        subprocess.run([harness, kind, os.path.join(work, name), str(count)], check=True)
    watcher = ScreenWatcher(display_name)
    open_history, open_viewer = watcher.key("F5"), watcher.key("F6")
    ratios = {key: [] for key in ("open", "big", "big_memory", "resize", "again")}
    for _ in range(args.runs):
        opened = {"history": [], "viewer": []}
        for _ in range(args.window_launches):
            for who, key in (("history", open_history), ("viewer", open_viewer)):
                with WatchedProgram(watcher, harness, work, env, "denni.log") as program:
                    opened[who].append(program.act(key)[0])
        ratios["open"].append(statistics.median(opened["history"]) / statistics.median(opened["viewer"]))

        first, again = [], []
        resized = {"stoleti.log": [], "rok.log": []}
        for _ in range(max(1, args.window_launches // 2)):
            for log in resized:
                with WatchedProgram(watcher, harness, work, env, log) as program:
                    seconds, _ = program.act(open_history)
                    history = program.window(HISTORY_TITLE)
                    for width, height in RESIZES:
                        resized[log].append(program.act(watcher.resize(history, width, height))[0])
                    if log == "stoleti.log":
                        first.append(seconds)
                        for _ in range(3):
                            program.act(watcher.focus(program.main), draws=False)
                            again.append(program.act(watcher.focus(history), draws=False)[0])
        ratios["resize"].append(statistics.median(resized["stoleti.log"]) / statistics.median(resized["rok.log"]))
        ratios["again"].append(statistics.median(again) / statistics.median(first))

        big = {"history": [], "viewer": []}
        for who, key in (("history", open_history), ("viewer", open_viewer)):
            with WatchedProgram(watcher, harness, work, env, "velky.log") as program:
                big[who].append(program.act(key))
        ratios["big"].append(big["history"][0][0] / big["viewer"][0][0])
        ratios["big_memory"].append(big["history"][0][1] / big["viewer"][0][1])

    prefix = "Windows, xvfb, watched from outside:"
    rows.append((f"{prefix} history window opened on 10 years of daily records (3,650) vs the log viewer's first "
                 "showing of that file", 1.0, ratios["open"]))
    rows.append((f"{prefix} history window opened on 1,000,000 records vs the log viewer's first showing of that file",
                 1.5, ratios["big"]))
    rows.append((f"{prefix} rise of peak memory while the history window opens on 1,000,000 records vs while the "
                 "log viewer first shows them", 1.0, ratios["big_memory"]))
    rows.append((f"{prefix} history window resized, 36,500 vs 365 daily records", 2.0, ratios["resize"]))
    rows.append((f"{prefix} history window activated again with its file unchanged vs its first opening, 36,500 "
                 "daily records", 0.05, ratios["again"]))
    ms = lambda values: f"{statistics.median(values) * 1000:.0f} ms"
    notes.append(f"windows (last run, medians): 3,650 records: history {ms(opened['history'])}, viewer "
                 f"{ms(opened['viewer'])}; 36,500: first opening {ms(first)}, again {ms(again)}, resized "
                 f"{ms(resized['stoleti.log'])} (365: {ms(resized['rok.log'])}); 1,000,000: history "
                 f"{big['history'][0][0]:.2f} s {big['history'][0][1] / 1024:.0f} MiB, viewer "
                 f"{big['viewer'][0][0]:.2f} s {big['viewer'][0][1] / 1024:.0f} MiB")


def measure_startup(platform, env, work, program, text_window, empty_window, args, rows, notes):
    """The program's start-up code, the window with one line of text and the
    empty window, launch after launch; each ends its process at its window's
    first paint."""
    goal = STARTUP_GOAL if platform == STARTUP_GOAL_PLATFORM else None
    paths = [text_window, empty_window, program]
    measure = lambda path: launch(path, env, work)
    for path in paths:  # warms the page cache
        measure(path)
    ratios = {key: [] for key in ("time", "memory", "cpu", "time_empty", "memory_empty")}
    for _ in range(args.runs):
        m = interleaved(measure, paths, args.launches)
        ratios["time"].append(m[program][0] / m[text_window][0])
        ratios["memory"].append(m[program][1] / m[text_window][1])
        ratios["cpu"].append(m[program][2] / m[text_window][2])
        ratios["time_empty"].append(m[program][0] / m[empty_window][0])
        ratios["memory_empty"].append(m[program][1] / m[empty_window][1])
    prefix = f"Start-up, {platform}:"
    # Start-up is met on every launch a user makes, so its goal holds for
    # every run, not only for the median of them.
    rows.append((f"{prefix} time to first paint vs window with one line of text", goal, ratios["time"], EVERY_RUN))
    rows.append((f"{prefix} peak resident memory vs window with one line of text", goal, ratios["memory"],
                 EVERY_RUN))
    rows.append((f"{prefix} processor time to first paint vs window with one line of text", None, ratios["cpu"]))
    rows.append((f"{prefix} time to first paint vs empty window", None, ratios["time_empty"]))
    rows.append((f"{prefix} peak resident memory vs empty window", None, ratios["memory_empty"]))
    notes.append(f"start-up {platform} (last run, medians): program {fmt(m[program])}, "
                 f"one line of text {fmt(m[text_window])}, "
                 f"empty window {fmt(m[empty_window])}")


def measure_peers(display_name, env, work, quoralix, text_window, args, rows, notes):
    """The program itself (not the start-up benchmark), the programs a user
    might start instead and the window with one line of text, all watched
    from outside."""
    watcher = PaintWatcher(display_name)
    contenders = [("Quoralix", [quoralix]), ("window with one line of text", [text_window, "--stay"])]
    contenders += [(name, [path]) for name, path in PEERS]
    for _, argv in contenders:
        if not os.access(argv[0], os.X_OK):
            sys.exit(f"{argv[0]} is missing (scripts/bench.sh installs it)")
    measure = lambda name: watcher.launch(dict(contenders)[name], env, work)
    names = [name for name, _ in contenders]
    for name in names:  # first runs write their settings
        measure(name)
    peer_ratios = {name: ([], []) for name in names[1:]}
    for _ in range(args.runs):
        m = interleaved(measure, names, args.launches)
        for name in names[1:]:
            peer_ratios[name][0].append(m["Quoralix"][0] / m[name][0])
            peer_ratios[name][1].append(m["Quoralix"][1] / m[name][1])
    for name in names[1:]:
        peer_goal = PEER_GOAL if name in dict(PEERS) else None
        rows.append((f"Peers, xvfb, watched from outside: Quoralix vs {name}, time to first paint", peer_goal,
                     peer_ratios[name][0]))
        rows.append((f"Peers, xvfb, watched from outside: Quoralix vs {name}, peak resident memory", peer_goal,
                     peer_ratios[name][1]))
    notes.append("peers xvfb (last run, medians): " + ", ".join(f"{name} {fmt(m[name])}" for name in names))


def write_startup_settings(path):
    """A settings file like one after some use: colours, sorting, ten files."""
    lines = ["[Hlavni formular]", "Primarni barva=12639424", "Sekundarni barva=16711680",
             "[Nastaveni programu]", "Abecedni razeni=1", "[Soubory]"]
    lines += [f"osoba{n:02d}.log=Jiří Dvořák" for n in range(10, 0, -1)]
    with open(path, "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("cp1250"))


def fmt(measured):
    elapsed, rss, cpu = measured
    return f"{elapsed * 1000:.1f} ms {rss / 1024:.1f} MiB (processor {cpu * 1000:.1f} ms)"


def spread(values):
    return min(values), statistics.median(values), max(values)


def run_viewer_memory(path, bare=False):
    """The viewer's rise in peak resident memory while it first shows a
    1,000,000-line log (or a bare text box's, given its text), as a multiple
    of the file's size."""
    done = subprocess.run([path] + (["--bare"] if bare else []), env=dict(os.environ, QT_QPA_PLATFORM="offscreen"),
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if done.returncode != 0:
        sys.exit(f"{os.path.basename(path)} failed:\n{done.stderr}")
    rise, size = (int(v) for v in done.stdout.split())
    return rise / size, rise, size


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build_dir")
    parser.add_argument("--runs", type=int, default=5, help="runs per figure (default 5)")
    parser.add_argument("--launches", type=int, default=15,
                        help="launches of each start-up program per run (default 15)")
    parser.add_argument("--repetitions", type=int, default=3,
                        help="repetitions of each Google benchmark per run (default 3)")
    parser.add_argument("--platforms", default="offscreen,xvfb")
    parser.add_argument("--no-peers", action="store_true", help="leave out the peer rows")
    parser.add_argument("--window-launches", type=int, default=4,
                        help="launches of the program per window and run on the small logs (default 4)")
    parser.add_argument("--startup-only", action="store_true", help="only the start-up and peer rows")
    parser.add_argument("--windows-only", action="store_true", help="only the rows of windows watched from outside")
    args = parser.parse_args()

    bench_dir = os.path.join(os.path.abspath(args.build_dir), "bench")
    rows = []  # (figure, goal, ratios[, EVERY_RUN])
    notes = []

    program = os.path.join(bench_dir, "startup_quoralix")
    text_window = os.path.join(bench_dir, "startup_bare_text")
    empty_window = os.path.join(bench_dir, "startup_bare")
    quoralix = os.path.join(os.path.abspath(args.build_dir), "quoralix")
    # The programs read their settings file beside their executable.
    for path in (program, quoralix):
        write_startup_settings(path + ".ini")
    with tempfile.TemporaryDirectory() as work:
        runtime = os.path.join(work, "runtime")
        os.mkdir(runtime, 0o700)
        home = os.path.join(work, "home")
        os.mkdir(home)
        # One home for all, kept across launches: the peers start as they do
        # after their first run.
        base_env = dict(os.environ, XDG_RUNTIME_DIR=runtime, LC_ALL="cs_CZ.UTF-8", HOME=home,
                        XDG_CONFIG_HOME=os.path.join(home, ".config"), XDG_CACHE_HOME=os.path.join(home, ".cache"),
                        XDG_DATA_HOME=os.path.join(home, ".local", "share"))
        platforms = ["xvfb"] if args.windows_only else filter(None, args.platforms.split(","))
        for platform in platforms:
            xvfb = None
            env = dict(base_env)
            if platform == "offscreen":
                env["QT_QPA_PLATFORM"] = "offscreen"
            elif platform == "xvfb":
                xvfb = Xvfb()
                env["QT_QPA_PLATFORM"] = "xcb"
                env["DISPLAY"] = xvfb.display
            else:
                sys.exit(f"unknown platform {platform}")
            try:
                if not args.windows_only:
                    measure_startup(platform, env, work, program, text_window, empty_window, args, rows, notes)
                    if platform == "xvfb" and not args.no_peers:
                        measure_peers(xvfb.display, env, work, quoralix, text_window, args, rows, notes)
                if platform == "xvfb" and not args.startup_only:
                    measure_windows(xvfb.display, os.path.join(bench_dir, "watched_quoralix"), work, env, args, rows,
                                    notes)
            finally:
                if xvfb:
                    xvfb.stop()

    # Google Benchmark programs: each run measures every pair back to back.
    executables = [] if args.startup_only or args.windows_only else sorted({figure[2] for figure in GOOGLE_FIGURES})
    runs = {name: [] for name in executables}
    for name in executables:
        for _ in range(args.runs):
            runs[name].append(run_google_benchmark(os.path.join(bench_dir, name), args.repetitions))
    for figure, goal, executable, subject, reference, clock in GOOGLE_FIGURES if executables else []:
        ratios = [r[(subject, clock)] / r[(reference, clock)] for r in runs[executable]]
        rows.append((figure, goal, ratios))
        last = runs[executable][-1]
        notes.append(f"{short_name(subject)} {last[(subject, clock)]:.4g} {UNITS[subject]}, "
                     f"{short_name(reference)} {last[(reference, clock)]:.4g} {UNITS[reference]} "
                     f"({clock} time, last run, fastest repetition)")

    # The viewer's memory, a multiple of the file's size, in a process of its own.
    if not args.startup_only and not args.windows_only:
        path = os.path.join(bench_dir, "viewer_memory")
        memory_runs = [(run_viewer_memory(path), run_viewer_memory(path, bare=True)) for _ in range(args.runs)]
        rows.append(("Log viewer, rise of peak memory while first showing that file vs a bare QPlainTextEdit given "
                     "the same text", 1.1, [viewer[1] / bare[1] for viewer, bare in memory_runs]))
        rows.append(("Log viewer, peak memory while first showing that file, as a multiple of the file's size", None,
                     [viewer[0] for viewer, _ in memory_runs]))
        (_, rise, size), (_, bare_rise, _) = memory_runs[-1]
        notes.append(f"viewer memory (last run): peak rises {rise / 2**20:.1f} MiB for a file of {size / 2**20:.1f} "
                     f"MiB, a bare text box's {bare_rise / 2**20:.1f} MiB")

    print(f"{args.runs} runs each; ratio = program / reference in the same run; "
          f"pass when the median is within the goal (goals marked \"every run\": the largest)\n")
    print("| figure | goal | min | median | max | |")
    print("|---|---|---|---|---|---|")
    for figure, goal, ratios, *flags in rows:
        low, mid, high = spread(ratios)
        if goal is None:
            print(f"| {figure} | – | {low:.2f} | {mid:.2f} | {high:.2f} | for comparison |")
            continue
        every = EVERY_RUN in flags
        verdict = "pass" if (high if every else mid) <= goal else "MISS"
        print(f"| {figure} | ≤ {goal:g}×{', every run' if every else ''} | {low:.2f} | {mid:.2f} | {high:.2f} "
              f"| {verdict} |")
    print()
    for note in notes:
        print("  " + note)


if __name__ == "__main__":
    main()
