#!/usr/bin/python3
"""Pull-tool benchmark: Oskelt against fetchmail, side by side in one run.

Both tools empty the same dovecot mailbox into the same postfix smtp-sink over SMTP on loopback, once
with 2,000 messages of 2 KB and once with 50 messages of 1 MB, alternating over several rounds. Printed:
messages per second, MB per second (10^6 bytes of stored message) and peak resident memory of each tool,
the median of the rounds, and Oskelt's figures as a ratio of fetchmail's.

  sudo /usr/bin/python3 bench/pulltool/pull-bench.py --oskelt build/run/bin/Oskelt [--rounds 3]
      [--small 2000] [--large 50]

Needs root: it runs in a private network namespace (so the servers take ports 110 and 25 that both tools
find by name) and starts dovecot and smtp-sink there. Debian packages: dovecot-core, dovecot-pop3d,
postfix (for smtp-sink), fetchmail.
"""

import argparse
import os
import pwd
import shutil
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
DOVECOT_SCRIPT = os.path.join(HERE, "..", "..", "tests", "support", "servers", "dovecot-pop3.py")
USER = "bench"
PASSWORD = "bench pass"


def enter_private_network():
    """Re-runs this script inside `unshare -n`, with loopback up, unless that already happened."""
    if os.environ.get("KORVANE_BENCH_NETNS") == "1":
        subprocess.run(["ip", "link", "set", "lo", "up"], check=True)
        return
    if os.geteuid() != 0:
        sys.exit("pull-bench: needs root (a private network namespace, dovecot and smtp-sink on ports 110 and 25)")
    env = dict(os.environ, KORVANE_BENCH_NETNS="1")
    os.execvpe("unshare", ["unshare", "-n", sys.executable] + sys.argv, env)


def wait_for_port(port, process, limit=20.0):
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        if process.poll() is not None:
            raise RuntimeError(f"server for port {port} ended early")
        try:
            socket.create_connection(("127.0.0.1", port), timeout=0.2).close()
            return
        except OSError:
            time.sleep(0.05)
    raise RuntimeError(f"nothing listens on port {port}")


class Servers:
    """dovecot on 110 and smtp-sink on 25, each in a process group of its own."""

    def __init__(self, folder):
        self.folder = folder
        log = open(os.path.join(folder, "servers.log"), "ab")
        self.dovecot = subprocess.Popen(
            ["/usr/bin/python3", DOVECOT_SCRIPT, "--dir", os.path.join(folder, "dovecot"), "--port", "110",
             "--user", USER, "--password", PASSWORD],
            stdout=log, stderr=log, start_new_session=True)
        self.sink = subprocess.Popen(
            ["/usr/sbin/smtp-sink", "-u", "nobody", "127.0.0.1:25", "256"],
            stdout=log, stderr=log, start_new_session=True)
        wait_for_port(110, self.dovecot)
        wait_for_port(25, self.sink)
        self.maildir = os.path.join(folder, "dovecot", "mail", USER)
        self.fills = 0

    def stop(self):
        for process in (self.dovecot, self.sink):
            try:
                os.killpg(process.pid, signal.SIGTERM)
                process.wait(timeout=3)
            except (ProcessLookupError, subprocess.TimeoutExpired):
                pass
            try:
                os.killpg(process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            process.wait()

    def fill(self, messages):
        # New names at every fill: dovecot remembers the names of messages it has already removed.
        self.fills += 1
        nobody = pwd.getpwnam("nobody")
        for number, text in enumerate(messages, 1):
            name = f"{1000000000 + self.fills * 100000 + number}.M{number}F{self.fills}P{os.getpid()}.bench"
            path = os.path.join(self.maildir, "tmp", name)
            with open(path, "wb") as out:
                out.write(text)
            os.chown(path, nobody.pw_uid, nobody.pw_gid)
            os.rename(path, os.path.join(self.maildir, "new", name))

    def left(self):
        return sum(len(os.listdir(os.path.join(self.maildir, sub))) for sub in ("new", "cur"))


def make_messages(count, size):
    messages = []
    for number in range(count):
        head = (f"From: sender{number}@bench.example\nTo: bench@bench.example\n"
                f"Subject: benchmark message {number}\nMessage-ID: <{number}@bench.example>\n\n").encode()
        line = (f"{number:08d} " + "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUV")[:75].encode() + b"\n"
        body = line * ((size - len(head)) // len(line) + 1)
        messages.append((head + body)[: size - 1] + b"\n")
    return messages


def high_water_mb(pid):
    """The process's peak resident memory so far (VmHWM), or None once it has ended."""
    try:
        with open(f"/proc/{pid}/status", encoding="ascii") as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1]) / 1024.0
    except OSError:
        pass
    return None


def run_measured(argv, env):
    """Runs a tool to its end: its wall time, its peak resident memory (MB) and how it ended.

    The peak is the tool's own high-water mark, read while it runs (every 10 ms; the mark only rises, so
    at most the last few milliseconds can be missed). The rusage figure of the child would count the
    forked copy of this Python before the tool was started.
    """
    start = time.perf_counter()
    process = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    peak = 0.0
    while True:
        pid, status = os.waitpid(process.pid, os.WNOHANG)
        if pid:
            break
        mark = high_water_mb(process.pid)
        if mark is not None:
            peak = max(peak, mark)
        time.sleep(0.01)
    elapsed = time.perf_counter() - start
    process.returncode = os.waitstatus_to_exitcode(status)
    err = process.stderr.read().decode(errors="replace")
    return elapsed, peak, process.returncode, err


def run_oskelt(oskelt, folder):
    env = dict(os.environ, OSKELT_PASSWORD=PASSWORD)
    return run_measured([oskelt, "127.0.0.1", USER, "/s:127.0.0.1", "/to:bench@bench.example", "/t:600"], env)


def run_fetchmail(folder):
    home = os.path.join(folder, "fetchmail-home")
    os.makedirs(home, exist_ok=True)
    rc = os.path.join(home, "fetchmailrc")
    with open(rc, "w", encoding="utf-8") as out:
        out.write("set no bouncemail\n"
                  f'poll 127.0.0.1 protocol POP3 port 110 auth password user "{USER}" there '
                  f'with password "{PASSWORD}" is "bench" here smtphost 127.0.0.1/25 '
                  "fetchall nokeep no rewrite sslproto ''\n")
    os.chmod(rc, 0o600)
    env = dict(os.environ, HOME=home)
    return run_measured(["fetchmail", "-f", rc, "--nodetach", "--nosyslog", "--silent"], env)


def bench_workload(name, messages, rounds, oskelt, folder):
    total_bytes = sum(len(m) for m in messages)
    results = {"Oskelt": [], "fetchmail": []}
    servers = Servers(folder)
    try:
        for round_number in range(rounds):
            order = ["Oskelt", "fetchmail"] if round_number % 2 == 0 else ["fetchmail", "Oskelt"]
            for tool in order:
                servers.fill(messages)
                if tool == "Oskelt":
                    elapsed, rss, status, err = run_oskelt(oskelt, folder)
                else:
                    elapsed, rss, status, err = run_fetchmail(folder)
                left = servers.left()
                if left:
                    raise RuntimeError(f"{tool} left {left} of {len(messages)} messages (status {status}): {err[-500:]}")
                results[tool].append((elapsed, rss))
    finally:
        servers.stop()

    def summary(tool):
        elapsed = statistics.median(r[0] for r in results[tool])
        rss = max(r[1] for r in results[tool])
        return len(messages) / elapsed, total_bytes / elapsed / 1e6, rss

    oskelt_figures, fetchmail_figures = summary("Oskelt"), summary("fetchmail")
    print(f"\n{name}: {len(messages)} messages, {total_bytes / 1e6:.1f} MB, median of {rounds} rounds")
    print(f"  {'tool':<10} {'messages/s':>12} {'MB/s':>10} {'peak RSS MB':>12}")
    for tool, figures in (("Oskelt", oskelt_figures), ("fetchmail", fetchmail_figures)):
        print(f"  {tool:<10} {figures[0]:>12.1f} {figures[1]:>10.2f} {figures[2]:>12.1f}")
    ratios = [a / b if b else float("inf") for a, b in zip(oskelt_figures, fetchmail_figures)]
    print(f"  {'ratio':<10} {ratios[0]:>12.2f} {ratios[1]:>10.2f} {ratios[2]:>12.2f}   (Oskelt / fetchmail)")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--oskelt", required=True, help="path of the Oskelt program to measure")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--small", type=int, default=2000, help="number of 2 KB messages")
    parser.add_argument("--large", type=int, default=50, help="number of 1 MB messages")
    options = parser.parse_args()
    options.oskelt = os.path.abspath(options.oskelt)
    if not os.access(options.oskelt, os.X_OK):
        sys.exit(f"pull-bench: no Oskelt program at {options.oskelt} (build it first, for example make build-run)")
    for program in ("dovecot", "fetchmail"):
        if not shutil.which(program) and not os.path.exists(f"/usr/sbin/{program}"):
            sys.exit(f"pull-bench: {program} is not installed")
    enter_private_network()

    with tempfile.TemporaryDirectory(prefix="korvane-bench-") as folder:
        os.chmod(folder, 0o755)
        print(f"Oskelt: {options.oskelt}")
        print(subprocess.run(["fetchmail", "--version"], capture_output=True, text=True).stdout.splitlines()[0])
        for name, count, size in (("2 KB messages", options.small, 2 * 1024),
                                  ("1 MB messages", options.large, 1024 * 1024)):
            workload = os.path.join(folder, name.split()[1].lower() + str(size))
            os.makedirs(workload)
            bench_workload(name, make_messages(count, size), options.rounds, options.oskelt, workload)
    return 0


if __name__ == "__main__":
    sys.exit(main())
