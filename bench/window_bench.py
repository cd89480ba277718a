#!/usr/bin/python3
"""Times a run in the window against the same run on the command line (bench/window.sh
builds and generates first).

The window runs under Xvfb with a settings store of its own (folder mode at the corpus,
the bench structure, output by constant name, replaced without asking, not launched, no
mail). Alt+R is pressed with xdotool, and the run's time is the time until the "Process
finished!" box (the window titled just "PELGRO") is mapped, as the X server tells a client
that watches the root window (through libX11; polling xdotool, a process a time, would add
tens of milliseconds to runs that take about a tenth of a second). The
command line runs `pelgro-cli run` with the same structure, output and number of jobs as
the window (its read-ahead uses every processor). Prints the medians and the ratio.

Usage: window_bench.py --build DIR --corpus DIR [--runs N] [--jobs N]
"""
import argparse
import ctypes
import ctypes.util
import os
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from run_bench import STRUCTURE, structure_args

XDOTOOL = "xdotool"
POLL = 0.005


def escaped(name):
    """A section or key name as the settings file spells it."""
    out = []
    for ch in name:
        if ch.isascii() and (ch.isalnum() or ch in "_-."):
            out.append(ch)
        elif ch == "/":
            out.append("\\")
        else:
            out.append("%%%02X" % ord(ch))
    return "".join(out)


def quoted(value):
    return '"' + value.replace("\\", "\\\\").replace('"', '\\"') + '"'


def window_settings(root, corpus, output):
    sep = "<-- -->"
    sections = {
        "Main Section": {
            "Send Email on Error": "0",
            "Last Path": corpus,
            "Output File Method": "Output File by constant name",
            "Output Path": output,
            "Auto-Replace Output files": "1",
            "Launch Output File": "0",
        },
        "File Structure": {
            "Every Sheet Represents:": "Process Sub-Folders of this folder:",
            "Keys Columns": sep.join(STRUCTURE["keys"]),
            "Output Columns": sep.join(STRUCTURE["outputs"]),
            "Data Column": STRUCTURE["data"],
        },
    }
    config = os.path.join(root, "config")
    os.makedirs(os.path.join(config, "PELGRO"), exist_ok=True)
    with open(os.path.join(config, "PELGRO", "PELGRO.ini"), "w") as f:
        for section, keys in sections.items():
            f.write("[%s]\n" % escaped(section))
            for key, value in keys.items():
                f.write("%s=%s\n" % (escaped(key), quoted(value)))
            f.write("\n")
    env = dict(os.environ)
    env["XDG_CONFIG_HOME"] = config
    env["XDG_DATA_HOME"] = os.path.join(root, "data")
    env["HOME"] = root
    env.pop("QT_QPA_PLATFORM", None)
    return env


class MapWatcher:
    """Tells when a top-level window with a given title is mapped."""

    SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
    MAP_NOTIFY = 19

    def __init__(self):
        x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        x.XFlush.argtypes = [ctypes.c_void_p]
        x.XPending.argtypes = [ctypes.c_void_p]
        x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        x.XConnectionNumber.argtypes = [ctypes.c_void_p]
        x.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                 ctypes.POINTER(ctypes.c_char_p)]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.x = x
        self.display = x.XOpenDisplay(None)
        if not self.display:
            raise RuntimeError("cannot open the display")
        x.XSelectInput(self.display, x.XDefaultRootWindow(self.display),
                       self.SUBSTRUCTURE_NOTIFY_MASK)
        x.XFlush(self.display)
        self.fd = x.XConnectionNumber(self.display)

    def title(self, window):
        name = ctypes.c_char_p()
        if not self.x.XFetchName(self.display, window, ctypes.byref(name)) or not name.value:
            return None
        return name.value.decode("utf-8", "replace")

    def wait_for(self, title, timeout):
        """The monotonic time at which a window titled exactly title was mapped; None after
        timeout seconds."""
        event = (ctypes.c_long * 24)()
        deadline = time.perf_counter() + timeout
        while True:
            while self.x.XPending(self.display) > 0:
                self.x.XNextEvent(self.display, event)
                # XMapEvent: type, serial, send_event, display, event, window, ...
                if event[0] & 0xFFFFFFFF == self.MAP_NOTIFY and self.title(event[5]) == title:
                    return time.perf_counter()
            left = deadline - time.perf_counter()
            if left <= 0:
                return None
            select.select([self.fd], [], [], left)

    def close(self):
        self.x.XCloseDisplay(self.display)


def xdotool(*args):
    done = subprocess.run([XDOTOOL] + list(args), stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL, text=True)
    return done.stdout.split() if done.returncode == 0 else []


def wait_for(name, timeout, visible=True):
    """The first window whose title matches name (a regular expression), or None."""
    deadline = time.perf_counter() + timeout
    args = ["search"] + (["--onlyvisible"] if visible else []) + ["--name", name]
    while time.perf_counter() < deadline:
        found = xdotool(*args)
        if found:
            return found[0]
        time.sleep(POLL)
    return None


def window_run(gui, env, timeout, log):
    with open(log, "a") as err:
        process = subprocess.Popen([gui], env=env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=err)
    try:
        main = wait_for("^PELGRO [0-9]", 60)
        if not main:
            raise RuntimeError("the main window did not appear (see %s)" % log)
        time.sleep(0.5)  # let the window settle (first layout, the chooser's listing)
        xdotool("windowfocus", "--sync", main)
        watcher = MapWatcher()
        try:
            start = time.perf_counter()
            xdotool("key", "--window", main, "alt+r")
            mapped = watcher.wait_for("PELGRO", timeout)
        finally:
            watcher.close()
        if mapped is None:
            raise RuntimeError("no \"Process finished!\" box within %d s" % timeout)
        wall = mapped - start
        return wall
    finally:
        process.kill()
        process.wait()


def cli_run(cli, corpus, output, jobs, env):
    argv = [cli, "run", "--folder", corpus] + structure_args(
        "--key", "--output-column", "--data-column") + [
        "--output", output, "--yes", "--quiet", "--jobs", str(jobs)]
    start = time.perf_counter()
    done = subprocess.run(argv, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, text=True)
    wall = time.perf_counter() - start
    if done.returncode != 0:
        raise RuntimeError("pelgro-cli failed: " + done.stderr.strip()[-200:])
    return wall


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--build", required=True)
    ap.add_argument("--corpus", required=True)
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--jobs", type=int, default=len(os.sched_getaffinity(0)))
    ap.add_argument("--timeout", type=int, default=600)
    args = ap.parse_args()
    if not os.environ.get("DISPLAY"):
        sys.exit("window_bench.py: no display; run it through bench/window.sh (xvfb-run)")
    if not shutil.which(XDOTOOL):
        sys.exit("window_bench.py: xdotool is missing (scripts/install-bench-deps.sh)")
    gui = os.path.join(args.build, "bin", "pelgro")
    cli = os.path.join(args.build, "bin", "pelgro-cli")
    corpus = os.path.abspath(args.corpus)
    root = tempfile.mkdtemp(prefix="pelgro-window-bench-")
    log = os.path.join(os.path.abspath(args.build), "window-bench.log")
    try:
        output = os.path.join(root, "window.xlsx")
        env = window_settings(root, corpus, output)
        cli_output = os.path.join(root, "cli.xlsx")
        window_times, cli_times = [], []
        # One untimed round of each first: the page cache and the first start's costs.
        cli_run(cli, corpus, cli_output, args.jobs, env)
        window_run(gui, env, args.timeout, log)
        for _ in range(args.runs):
            cli_times.append(cli_run(cli, corpus, cli_output, args.jobs, env))
            if os.path.exists(output):
                os.remove(output)
            window_times.append(window_run(gui, env, args.timeout, log))
            if not os.path.exists(output):
                raise RuntimeError("the window's run wrote no output")
        w = statistics.median(window_times)
        c = statistics.median(cli_times)
        workbooks = sum(1 for _, _, files in os.walk(corpus) for name in files
                        if name.lower().endswith((".xls", ".xlsx")))
        print("corpus: %s (%d workbooks), %d processors, %d rounds"
              % (corpus, workbooks, os.cpu_count(), args.runs))
        print("window (Alt+R to \"Process finished!\"): %.3f s  (%s)"
              % (w, ", ".join("%.3f" % t for t in window_times)))
        print("pelgro-cli run --jobs %d:              %.3f s  (%s)"
              % (args.jobs, c, ", ".join("%.3f" % t for t in cli_times)))
        print("ratio window / command line:          %.2f  (target: 1.5 or less)" % (w / c))
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
