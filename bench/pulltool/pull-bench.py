#!/usr/bin/python3
"""Pull-tool benchmark: Oskelt against ref and fetchmail, side by side in one run.

Each tool empties the same dovecot mailbox into the same postfix smtp-sink over SMTP on loopback, once
with 2 KB messages and once with 1 MB messages. ref (ref-client.py beside this script) is the least a
correct client must do, in Python; Oskelt and ref alternate over several rounds, fetchmail runs once per
workload on fewer messages (it is slow; it is here for its memory). Printed per tool: messages per
second, MB per second (10^6 bytes of stored message), peak resident memory, the system calls per
message (counted in a separate run under strace: the difference between two mailbox sizes, so start-up
does not count), processor time per message in user space and in the kernel, and the share of the run
spent waiting; then Oskelt's ratios against the goals, each beside the ratio that Oskelt could not pass
even with no user-space work at all.

  sudo /usr/bin/python3 bench/pulltool/pull-bench.py --oskelt build/run/bin/Oskelt [--rounds 7]
      [--small 1000] [--large 20]

Needs root: it runs in a private network namespace (so the servers take ports 110 and 25 that the tools
find by name) and starts dovecot and smtp-sink there. Debian packages: dovecot-core, dovecot-pop3d,
postfix (for smtp-sink), fetchmail, strace.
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
REF_CLIENT = os.path.join(HERE, "ref-client.py")
USER = "bench"
PASSWORD = "bench pass"
RECIPIENT = "bench@bench.example"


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
    """Runs a tool to its end: its wall time, its peak resident memory (MB), its processor time in user
    space and in the kernel (s) and how it ended.

    The peak is the tool's own high-water mark, read while it runs (every 10 ms; the mark only rises, so
    at most the last few milliseconds can be missed). The rusage figure of the child would count the
    forked copy of this Python before the tool was started; its processor time is the tool's own.
    """
    start = time.perf_counter()
    process = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    peak = 0.0
    while True:
        pid, status, usage = os.wait4(process.pid, os.WNOHANG)
        if pid:
            break
        mark = high_water_mb(process.pid)
        if mark is not None:
            peak = max(peak, mark)
        time.sleep(0.01)
    elapsed = time.perf_counter() - start
    process.returncode = os.waitstatus_to_exitcode(status)
    err = process.stderr.read().decode(errors="replace")
    return elapsed, peak, (usage.ru_utime, usage.ru_stime), process.returncode, err


class Tool:
    """One of the compared programs: how to start it on the benchmark's mailbox."""

    def __init__(self, name, folder):
        self.name = name
        self.folder = folder

    def command(self):
        raise NotImplementedError

    def run(self):
        argv, env = self.command()
        return run_measured(argv, env)

    def count_calls(self):
        """The system calls of one run, all its threads and processes together (strace -c)."""
        argv, env = self.command()
        report = os.path.join(self.folder, f"{self.name}.strace")
        subprocess.run(["strace", "-f", "-c", "-o", report, "--"] + argv, env=env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(report, encoding="ascii") as lines:
            for line in lines:
                fields = line.split()
                if fields and fields[-1] == "total":
                    return int(fields[3])
        raise RuntimeError(f"no total in {report}")


class Oskelt(Tool):
    def __init__(self, folder, program):
        super().__init__("Oskelt", folder)
        self.program = program

    def command(self):
        return ([self.program, "127.0.0.1", USER, "/s:127.0.0.1", f"/to:{RECIPIENT}", "/t:600"],
                dict(os.environ, OSKELT_PASSWORD=PASSWORD))


class Ref(Tool):
    def __init__(self, folder):
        super().__init__("ref", folder)

    def command(self):
        return (["/usr/bin/python3", REF_CLIENT, "127.0.0.1", USER, "127.0.0.1", RECIPIENT],
                dict(os.environ, OSKELT_PASSWORD=PASSWORD))


class Fetchmail(Tool):
    def __init__(self, folder):
        super().__init__("fetchmail", folder)
        home = os.path.join(folder, "fetchmail-home")
        os.makedirs(home, exist_ok=True)
        self.rc = os.path.join(home, "fetchmailrc")
        with open(self.rc, "w", encoding="utf-8") as out:
            out.write("set no bouncemail\n"
                      f'poll 127.0.0.1 protocol POP3 port 110 auth password user "{USER}" there '
                      f'with password "{PASSWORD}" is "bench" here smtphost 127.0.0.1/25 '
                      "fetchall nokeep no rewrite sslproto ''\n")
        os.chmod(self.rc, 0o600)
        self.home = home

    def command(self):
        return (["fetchmail", "-f", self.rc, "--nodetach", "--nosyslog", "--silent"],
                dict(os.environ, HOME=self.home))


def user_share(runs):
    """The share of the processor time spent in user space, over all runs together: the kernel divides a
    process's time between user space and itself by sampling at its clock tick, too coarsely for one short
    run."""
    total = sum(sum(r[2]) for r in runs)
    return sum(r[2][0] for r in runs) / total if total else 0.0


class Figures:
    def __init__(self, messages, total_bytes, runs, calls_per_message):
        elapsed = statistics.median(r[0] for r in runs)
        self.per_second = messages / elapsed
        self.mb_per_second = total_bytes / elapsed / 1e6
        self.peak = max(r[1] for r in runs)
        busy = statistics.median(sum(r[2]) for r in runs) / messages * 1e3
        self.user = busy * user_share(runs)
        self.kernel = busy - self.user
        self.waiting = 1 - statistics.median(sum(r[2]) / r[0] for r in runs)
        self.calls = calls_per_message


def checked(tool, servers, messages, outcome):
    left = servers.left()
    if left:
        status, err = outcome[3:]
        raise RuntimeError(f"{tool.name} left {left} of {len(messages)} messages (status {status}): {err[-500:]}")
    return outcome


def calls_per_message(tool, servers, messages):
    """System calls per message: two counted runs of different sizes, so what a start costs drops out."""
    few, many = max(1, len(messages) // 10), max(2, len(messages) // 2)
    counts = []
    for count in (few, many):
        servers.fill(messages[:count])
        counts.append(tool.count_calls())
        if servers.left():
            raise RuntimeError(f"{tool.name} under strace left messages")
    return (counts[1] - counts[0]) / (many - few)


def bench_workload(name, messages, fetchmail_messages, rounds, tools, servers):
    oskelt, ref, fetchmail = tools
    runs = {tool.name: [] for tool in tools}
    for round_number in range(rounds):
        for tool in (oskelt, ref) if round_number % 2 == 0 else (ref, oskelt):
            servers.fill(messages)
            runs[tool.name].append(checked(tool, servers, messages, tool.run()))
    servers.fill(messages[:fetchmail_messages])
    runs["fetchmail"].append(checked(fetchmail, servers, messages[:fetchmail_messages], fetchmail.run()))
    # Oskelt's lead as the median of the rounds' own ratios: the two runs of a round share the machine's
    # load of that moment, which the medians of each tool alone would not.
    lead = statistics.median(r[0] / o[0] for o, r in zip(runs["Oskelt"], runs["ref"]))
    # What no work of Oskelt's own could beat: its time less all it spent in user space. The rest is the
    # servers, the round trips that the dialogue makes in turn, and the kernel's share of each send and
    # receive, which every client pays.
    share = user_share(runs["Oskelt"])
    ceiling = statistics.median(r[0] / (o[0] - sum(o[2]) * share) for o, r in zip(runs["Oskelt"], runs["ref"]))

    size = len(messages[0])
    figures = {}
    for tool in tools:
        count = fetchmail_messages if tool is fetchmail else len(messages)
        figures[tool.name] = Figures(count, count * size, runs[tool.name], calls_per_message(tool, servers, messages[:count]))

    print(f"\n{name}: {len(messages)} messages ({len(messages) * size / 1e6:.1f} MB) for Oskelt and ref, median "
          f"of {rounds} rounds; {fetchmail_messages} for fetchmail, once")
    print(f"  {'tool':<10} {'messages/s':>11} {'MB/s':>8} {'peak RSS MB':>12} {'syscalls/msg':>13} "
          f"{'user ms/msg':>12} {'kernel ms/msg':>14} {'waiting':>8}")
    for tool in tools:
        f = figures[tool.name]
        print(f"  {tool.name:<10} {f.per_second:>11.1f} {f.mb_per_second:>8.2f} {f.peak:>12.1f} {f.calls:>13.1f} "
              f"{f.user:>12.3f} {f.kernel:>14.3f} {f.waiting:>8.0%}")
    return figures, lead, ceiling


def verdict(holds):
    return "met" if holds else "NOT MET"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--oskelt", required=True, help="path of the Oskelt program to measure")
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--small", type=int, default=1000, help="number of 2 KB messages")
    parser.add_argument("--large", type=int, default=20, help="number of 1 MB messages")
    parser.add_argument("--fetchmail-small", type=int, default=200, help="2 KB messages for fetchmail")
    parser.add_argument("--fetchmail-large", type=int, default=10, help="1 MB messages for fetchmail")
    options = parser.parse_args()
    options.oskelt = os.path.abspath(options.oskelt)
    if not os.access(options.oskelt, os.X_OK):
        sys.exit(f"pull-bench: no Oskelt program at {options.oskelt} (build it first, for example make build-bench)")
    for program in ("dovecot", "fetchmail", "strace"):
        if not shutil.which(program) and not os.path.exists(f"/usr/sbin/{program}"):
            sys.exit(f"pull-bench: {program} is not installed")
    enter_private_network()

    with tempfile.TemporaryDirectory(prefix="korvane-bench-") as folder:
        os.chmod(folder, 0o755)
        print(f"Oskelt: {options.oskelt}")
        print("ref: " + REF_CLIENT)
        print(subprocess.run(["fetchmail", "--version"], capture_output=True, text=True).stdout.splitlines()[0])
        tools = (Oskelt(folder, options.oskelt), Ref(folder), Fetchmail(folder))
        servers = Servers(folder)
        try:
            small = bench_workload("2 KB messages", make_messages(options.small, 2 * 1024), options.fetchmail_small,
                                   options.rounds, tools, servers)
            large = bench_workload("1 MB messages", make_messages(options.large, 1024 * 1024),
                                   options.fetchmail_large, options.rounds, tools, servers)
        finally:
            servers.stop()

    (small, small_lead, small_ceiling), (large, large_lead, large_ceiling) = small, large
    peaks = (small["Oskelt"].peak, large["Oskelt"].peak)
    fetchmail_peak = min(small["fetchmail"].peak, large["fetchmail"].peak)
    print("\nGoals (ratios of this run; the throughput ratio is the median of the rounds' own)")
    print(f"  1 MB messages: Oskelt {large_lead:.2f} x ref's throughput (at least 2.0: {verdict(large_lead >= 2.0)}); "
          f"{large_ceiling:.2f} x with no user-space work at all")
    print(f"  2 KB messages: Oskelt {small_lead:.2f} x ref's throughput (at least 1.3: {verdict(small_lead >= 1.3)}); "
          f"{small_ceiling:.2f} x with no user-space work at all")
    print(f"  peak memory: Oskelt {max(peaks):.1f} MB, fetchmail {fetchmail_peak:.1f} MB, "
          f"{max(peaks) / fetchmail_peak:.2f} x (below fetchmail's: {verdict(max(peaks) < fetchmail_peak)})")
    print(f"  Oskelt's peak with 1 MB messages {peaks[1]:.1f} MB, with 2 KB {peaks[0]:.1f} MB "
          f"(independent of message size, within 1 MB: {verdict(abs(peaks[1] - peaks[0]) <= 1.0)})")
    print(f"  system calls per message: Oskelt {small['Oskelt'].calls:.1f} and {large['Oskelt'].calls:.1f}, "
          f"ref {small['ref'].calls:.1f} and {large['ref'].calls:.1f} (2 KB and 1 MB)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
