#!/usr/bin/env python3
"""Drives `tarvik debug` as an editor would, for the debugger's benchmarks.

  dap_bench.py overhead TARVIK PROGRAM LINE
      best of three wall-clock times of `tarvik run PROGRAM` and of the same
      program under `tarvik debug` with a breakpoint on LINE (which the
      program never reaches); prints "RUN_SECONDS DEBUG_SECONDS".
  dap_bench.py step-latency TARVIK PROGRAM COUNT
      stops on entry, then times COUNT `next` requests from sending to the
      `stopped` event; prints "MEDIAN_MS P95_MS".
"""
import json
import os
import subprocess
import sys
import time


class Adapter:
    def __init__(self, tarvik, work_dir):
        self.process = subprocess.Popen([os.path.abspath(tarvik), "debug"], cwd=work_dir,
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self.seq = 0

    def send(self, command, **arguments):
        self.seq += 1
        body = json.dumps({"seq": self.seq, "type": "request", "command": command,
                           "arguments": arguments}).encode()
        self.process.stdin.write(b"Content-Length: %d\r\n\r\n%s" % (len(body), body))
        self.process.stdin.flush()
        return self.seq

    def read(self):
        length = 0
        while True:
            line = self.process.stdout.readline()
            if not line:
                raise SystemExit("dap_bench: tarvik debug ended early")
            line = line.strip()
            if not line:
                break
            name, _, value = line.partition(b":")
            if name.strip().lower() == b"content-length":
                length = int(value)
        return json.loads(self.process.stdout.read(length))

    def wait(self, predicate):
        while True:
            message = self.read()
            if predicate(message):
                return message

    def request(self, command, **arguments):
        seq = self.send(command, **arguments)
        response = self.wait(lambda m: m.get("type") == "response" and m.get("request_seq") == seq)
        if not response["success"]:
            raise SystemExit("dap_bench: %s failed: %s" % (command, response.get("message")))
        return response

    def event(self, name):
        return self.wait(lambda m: m.get("type") == "event" and m.get("event") == name)

    def start(self, program, stop_on_entry=False, breakpoint_line=None):
        self.request("initialize", adapterID="tarvik")
        self.request("launch", program=program, stopOnEntry=stop_on_entry)
        if breakpoint_line is not None:
            placed = self.request("setBreakpoints", source={"path": program},
                                  breakpoints=[{"line": breakpoint_line}])["body"]["breakpoints"][0]
            if not placed["verified"] or placed["line"] != breakpoint_line:
                raise SystemExit("dap_bench: no breakpoint on line %d" % breakpoint_line)
        self.request("configurationDone")

    def finish(self):
        self.request("disconnect")
        self.process.wait()


def debug_run(tarvik, program, line):
    started = time.perf_counter()
    adapter = Adapter(tarvik, os.path.dirname(program))
    adapter.start(program, breakpoint_line=line)
    end = adapter.wait(lambda m: m.get("event") in ("stopped", "exited"))
    if end["event"] != "exited" or end["body"]["exitCode"] != 0:
        raise SystemExit("dap_bench: the program did not run to its end: %s" % end)
    adapter.event("terminated")
    elapsed = time.perf_counter() - started
    adapter.finish()
    return elapsed


def plain_run(tarvik, program):
    started = time.perf_counter()
    subprocess.run([tarvik, "run", program], check=True, stdout=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
    return time.perf_counter() - started


def overhead(tarvik, program, line):
    run = min(plain_run(tarvik, program) for _ in range(3))
    debug = min(debug_run(tarvik, program, int(line)) for _ in range(3))
    print("%.3f %.3f" % (run, debug))


def step_latency(tarvik, program, count):
    adapter = Adapter(tarvik, os.path.dirname(program))
    adapter.start(program, stop_on_entry=True)
    adapter.event("stopped")
    times = []
    for _ in range(int(count)):
        started = time.perf_counter()
        adapter.send("next", threadId=1)
        adapter.event("stopped")
        times.append((time.perf_counter() - started) * 1000)
    adapter.finish()
    times.sort()
    print("%.3f %.3f" % (times[len(times) // 2], times[int(len(times) * 0.95)]))


if __name__ == "__main__":
    modes = {"overhead": overhead, "step-latency": step_latency}
    if len(sys.argv) < 2 or sys.argv[1] not in modes:
        raise SystemExit(__doc__)
    modes[sys.argv[1]](*sys.argv[2:])
