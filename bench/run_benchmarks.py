#!/usr/bin/env python3
"""Runs every benchmark several times and prints one table of ratios.

Each figure is the time (or memory) of the program divided by that of a
reference measured in the same run, right beside it, so that a busy machine
moves both and not their ratio. Every run gives one ratio per figure; the
table shows the least, the median and the largest of them. A figure passes
when its median ratio is within the goal; a figure without a goal is there
for comparison.

Usage: run_benchmarks.py BUILD_DIR [--runs N] [--launches N] [--repetitions N]
                         [--platforms offscreen,xvfb] [--no-peers]
"""

import argparse
import json
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time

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
    ("History window opened on 10 years of daily records vs the log viewer's first showing of that file", 1.5,
     "bench_ui", "History_Open/real_time", "History_ViewerOnTheSameFile/real_time", "cpu"),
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


def run_viewer_memory(path):
    """The viewer's rise in peak resident memory while it first shows a
    1,000,000-line log, as a multiple of the file's size."""
    done = subprocess.run([path], env=dict(os.environ, QT_QPA_PLATFORM="offscreen"),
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
    parser.add_argument("--startup-only", action="store_true", help="only the start-up and peer rows")
    args = parser.parse_args()

    bench_dir = os.path.join(os.path.abspath(args.build_dir), "bench")
    rows = []  # (figure, goal, ratios)
    notes = []

    # Start-up: the program's start-up code, the window with one line of text
    # and the empty window, launch after launch; each ends its process at its
    # window's first paint.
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
        for platform in filter(None, args.platforms.split(",")):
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
            goal = STARTUP_GOAL if platform == STARTUP_GOAL_PLATFORM else None
            try:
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
                rows.append((f"{prefix} time to first paint vs window with one line of text", goal, ratios["time"]))
                rows.append((f"{prefix} peak resident memory vs window with one line of text", goal,
                             ratios["memory"]))
                rows.append((f"{prefix} processor time to first paint vs window with one line of text", None,
                             ratios["cpu"]))
                rows.append((f"{prefix} time to first paint vs empty window", None, ratios["time_empty"]))
                rows.append((f"{prefix} peak resident memory vs empty window", None, ratios["memory_empty"]))
                notes.append(f"start-up {platform} (last run, medians): program {fmt(m[program])}, "
                             f"one line of text {fmt(m[text_window])}, "
                             f"empty window {fmt(m[empty_window])}")

                if platform == "xvfb" and not args.no_peers:
                    # Peers: the program itself (not the start-up benchmark),
                    # the programs a user might start instead and the window
                    # with one line of text, all watched from outside.
                    watcher = PaintWatcher(xvfb.display)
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
                        rows.append((f"Peers, xvfb, watched from outside: Quoralix vs {name}, time to first paint",
                                     peer_goal, peer_ratios[name][0]))
                        rows.append((f"Peers, xvfb, watched from outside: Quoralix vs {name}, peak resident memory",
                                     peer_goal, peer_ratios[name][1]))
                    notes.append("peers xvfb (last run, medians): "
                                 + ", ".join(f"{name} {fmt(m[name])}" for name in names))
            finally:
                if xvfb:
                    xvfb.stop()

    # Google Benchmark programs: each run measures every pair back to back.
    executables = [] if args.startup_only else sorted({figure[2] for figure in GOOGLE_FIGURES})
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
    if not args.startup_only:
        memory_runs = [run_viewer_memory(os.path.join(bench_dir, "viewer_memory")) for _ in range(args.runs)]
        rows.append(("Log viewer, peak memory while first showing that file, as a multiple of the file's size", None,
                     [multiple for multiple, _, _ in memory_runs]))
        _, rise, size = memory_runs[-1]
        notes.append(f"viewer memory (last run): peak rises {rise / 2**20:.1f} MiB for a file of {size / 2**20:.1f} MiB")

    print(f"{args.runs} runs each; ratio = program / reference in the same run; "
          f"pass when the median is within the goal\n")
    print("| figure | goal | min | median | max | |")
    print("|---|---|---|---|---|---|")
    for figure, goal, ratios in rows:
        low, mid, high = spread(ratios)
        if goal is None:
            print(f"| {figure} | – | {low:.2f} | {mid:.2f} | {high:.2f} | for comparison |")
            continue
        verdict = "pass" if mid <= goal else "MISS"
        print(f"| {figure} | ≤ {goal:g}× | {low:.2f} | {mid:.2f} | {high:.2f} | {verdict} |")
    print()
    for note in notes:
        print("  " + note)


if __name__ == "__main__":
    main()
