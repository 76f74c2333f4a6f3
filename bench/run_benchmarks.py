#!/usr/bin/env python3
"""Runs every benchmark several times and prints one table of ratios.

Each figure is the time (or memory) of the program divided by that of a
reference measured in the same run, right beside it, so that a busy machine
moves both and not their ratio. Every run gives one ratio per figure; the
table shows the least, the median and the largest of them. A figure passes
when its median ratio is within the goal.

Usage: run_benchmarks.py BUILD_DIR [--runs N] [--launches N] [--repetitions N]
                         [--platforms offscreen,xvfb]
"""

import argparse
import json
import os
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
    ("Log viewer showing that file vs bare QPlainTextEdit", 1.5,
     "bench_ui", "Viewer_Prohlizec/repeats:1/real_time", "Viewer_BarePlainTextEdit/repeats:1/real_time", "cpu"),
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

STARTUP_GOAL = 1.15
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
    """Starts the program and waits for it: wall time and peak resident memory (KiB)."""
    start = time.perf_counter()
    process = subprocess.Popen([path], env=env, cwd=cwd,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    elapsed = time.perf_counter() - start
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        sys.exit(f"{os.path.basename(path)} ended with {process.returncode}: no first paint")
    return elapsed, usage.ru_maxrss


def startup_round(program, reference, env, cwd, launches):
    """Alternate launches of both; ratios of their medians."""
    times = {program: [], reference: []}
    memory = {program: [], reference: []}
    for _ in range(launches):
        for path in (reference, program):
            elapsed, rss = launch(path, env, cwd)
            times[path].append(elapsed)
            memory[path].append(rss)
    med = statistics.median
    return (med(times[program]) / med(times[reference]),
            med(memory[program]) / med(memory[reference]),
            med(times[program]), med(memory[program]),
            med(times[reference]), med(memory[reference]))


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


def spread(values):
    return min(values), statistics.median(values), max(values)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build_dir")
    parser.add_argument("--runs", type=int, default=5, help="runs per figure (default 5)")
    parser.add_argument("--launches", type=int, default=15,
                        help="launches of each start-up program per run (default 15)")
    parser.add_argument("--repetitions", type=int, default=3,
                        help="repetitions of each Google benchmark per run (default 3)")
    parser.add_argument("--platforms", default="offscreen,xvfb")
    args = parser.parse_args()

    bench_dir = os.path.join(os.path.abspath(args.build_dir), "bench")
    rows = []  # (figure, goal, ratios)
    notes = []

    # Start-up: the program beside the bare window, launch after launch.
    program = os.path.join(bench_dir, "startup_quoralix")
    # The goal is set against the empty window; the window with one line of
    # text shows what the font system alone adds, for comparison.
    references = [("empty window", os.path.join(bench_dir, "startup_bare"), STARTUP_GOAL),
                  ("window with one line of text", os.path.join(bench_dir, "startup_bare_text"), None)]
    # The program reads its settings file beside its executable.
    write_startup_settings(program + ".ini")
    with tempfile.TemporaryDirectory() as work:
        runtime = os.path.join(work, "runtime")
        os.mkdir(runtime, 0o700)
        base_env = dict(os.environ, XDG_RUNTIME_DIR=runtime, LC_ALL="cs_CZ.UTF-8")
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
            try:
                for label, reference, goal in references:
                    # Warm the page cache for both before measuring.
                    launch(reference, env, work)
                    launch(program, env, work)
                    time_ratios, memory_ratios = [], []
                    for _ in range(args.runs):
                        t, m, pt, pm, rt, rm = startup_round(program, reference, env, work, args.launches)
                        time_ratios.append(t)
                        memory_ratios.append(m)
                    rows.append((f"Start-up, {platform}: time to first paint vs {label}", goal, time_ratios))
                    rows.append((f"Start-up, {platform}: peak resident memory vs {label}", goal, memory_ratios))
                    notes.append(f"start-up {platform} (last run, medians): program {pt * 1000:.1f} ms "
                                 f"{pm / 1024:.1f} MiB, {label} {rt * 1000:.1f} ms {rm / 1024:.1f} MiB")
            finally:
                if xvfb:
                    xvfb.stop()

    # Google Benchmark programs: each run measures every pair back to back.
    executables = sorted({figure[2] for figure in GOOGLE_FIGURES})
    runs = {name: [] for name in executables}
    for name in executables:
        for _ in range(args.runs):
            runs[name].append(run_google_benchmark(os.path.join(bench_dir, name), args.repetitions))
    for figure, goal, executable, subject, reference, clock in GOOGLE_FIGURES:
        ratios = [r[(subject, clock)] / r[(reference, clock)] for r in runs[executable]]
        rows.append((figure, goal, ratios))
        last = runs[executable][-1]
        notes.append(f"{short_name(subject)} {last[(subject, clock)]:.4g} {UNITS[subject]}, "
                     f"{short_name(reference)} {last[(reference, clock)]:.4g} {UNITS[reference]} "
                     f"({clock} time, last run, fastest repetition)")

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
