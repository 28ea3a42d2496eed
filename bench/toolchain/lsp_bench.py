#!/usr/bin/env python3
"""Times `tarvik lsp` as an editor uses it, over real pipes, on a generated
10,000-line program: the errors published after one edit, and completion
answered right after an edit (member completion after '.', and names in
scope). Each figure is the median of many rounds, in ms from writing the
message to having read the whole reply; beside it the server's own CPU time
for the same work (from /proc, where there is one), which a busy machine does
not inflate. Prints NAME<TAB>FIGURE<TAB>GOAL<TAB>RATIO."""
import json
import os
import statistics
import subprocess
import sys
import time

ROUNDS = 40
URI = "file:///bench/%E0%A4%A0%E0%A5%82%E0%A4%B2%E0%A5%8B.tvk"


def devanagari(number):
    return str(number).translate(str.maketrans("0123456789", "०१२३४५६७८९"))


def program(lines_wanted):
    """Classes, functions with loops and branches, and top-level calls."""
    lines = []
    k = 0
    while len(lines) < lines_wanted:
        n = devanagari(k)
        lines += [
            f"प्रकार खाता{n}",
            "    पाठ नाम",
            "    दशमलव मौज्दात = 0",
            "    निर्माण(पाठ नाम)",
            "        यो.नाम = नाम",
            "    अन्त्य",
            "    कार्य जम्मा(दशमलव रकम) -> दशमलव",
            "        यदि रकम > 0",
            "            यो.मौज्दात = यो.मौज्दात + रकम",
            "        नत्र",
            "            लेख \"अमान्य रकम\"",
            "        अन्त्य",
            "        फर्काऊ यो.मौज्दात",
            "    अन्त्य",
            "अन्त्य",
            "",
            f"कार्य हिसाब{n}(पूर्णाङ्क सीमा) -> पूर्णाङ्क",
            "    राख योग = 0",
            f"    राख खाता = नयाँ खाता{n}(\"राम\")",
            "    प्रत्येक अङ्क भित्र [1, 2, 3, 4, 5]",
            "        योग = योग + अङ्क * सीमा",
            "        खाता.जम्मा(अङ्क)",
            "    अन्त्य",
            "    जबसम्म योग > सीमा",
            "        योग = योग - 1",
            "    अन्त्य",
            "    फर्काऊ योग",
            "अन्त्य",
            "",
            f"राख नतिजा{n} = हिसाब{n}({n})",
        ]
        k += 1
    return "\n".join(lines) + "\n"


class Server:
    def __init__(self, tarvik):
        self.process = subprocess.Popen([tarvik, "lsp"], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self.out = self.process.stdout.fileno()
        self.buffer = b""
        self.next_id = 1

    def send(self, message):
        body = json.dumps(message, ensure_ascii=False).encode()
        self.process.stdin.write(b"Content-Length: %d\r\n\r\n" % len(body) + body)
        self.process.stdin.flush()

    def read_body(self):
        while True:
            end = self.buffer.find(b"\r\n\r\n")
            if end >= 0:
                length = int(self.buffer[:end].split(b":")[1])
                if len(self.buffer) >= end + 4 + length:
                    body = self.buffer[end + 4:end + 4 + length]
                    self.buffer = self.buffer[end + 4 + length:]
                    return body
            chunk = os.read(self.out, 1 << 20)
            if not chunk:
                sys.exit("lsp_bench: the server ended")
            self.buffer += chunk

    def cpu_ms(self):
        """The server's CPU time so far, or None where /proc does not tell it."""
        try:
            with open("/proc/%d/schedstat" % self.process.pid) as stat:
                return int(stat.read().split()[0]) / 1e6
        except OSError:
            return None

    def request(self, method, params):
        """The reply's body and the time it took."""
        request_id = self.next_id
        self.next_id += 1
        cpu = self.cpu_ms()
        start = time.perf_counter()
        self.send({"jsonrpc": "2.0", "id": request_id, "method": method, "params": params})
        while True:
            body = self.read_body()
            if b'"id":%d,' % request_id in body or body.endswith(b'"id":%d}' % request_id):
                return body, self.took(start, cpu)

    def change(self, version, start, end, text):
        """Sends one edit; returns the errors published for it and the time until then."""
        cpu = self.cpu_ms()
        began = time.perf_counter()
        self.send({"jsonrpc": "2.0", "method": "textDocument/didChange", "params": {
            "textDocument": {"uri": URI, "version": version},
            "contentChanges": [{"range": {"start": {"line": start[0], "character": start[1]},
                                          "end": {"line": end[0], "character": end[1]}},
                                "text": text}]}})
        while True:
            body = self.read_body()
            if b"publishDiagnostics" in body and b'"version":%d' % version in body:
                return body, self.took(began, cpu)

    def took(self, began, cpu):
        """Wall-clock and server CPU milliseconds since `began` and `cpu`."""
        wall = (time.perf_counter() - began) * 1000
        now = self.cpu_ms()
        return wall, (now - cpu if cpu is not None and now is not None else None)


def main():
    tarvik = sys.argv[1]
    text = program(10000)
    lines = text.split("\n")
    # A line inside the body of a function half-way down, and its indentation.
    target = next(i for i in range(len(lines) // 2, len(lines)) if lines[i] == "    फर्काऊ योग")
    server = Server(tarvik)
    # As current editors do, the client takes one edit range for the whole list.
    server.request("initialize", {"capabilities": {"textDocument": {"completion": {
        "completionList": {"itemDefaults": ["editRange"]}}}}})
    server.send({"jsonrpc": "2.0", "method": "initialized", "params": {}})
    server.send({"jsonrpc": "2.0", "method": "textDocument/didOpen", "params": {
        "textDocument": {"uri": URI, "languageId": "tarvik", "version": 1, "text": text}}})
    while b"publishDiagnostics" not in server.read_body():
        pass
    version = 1

    edits, members, names = [], [], []
    for _ in range(ROUNDS):
        # Type "खाता." on a new line, as a user about to call a method...
        version += 1
        body, took = server.change(version, (target, 0), (target, 0), "    खाता.\n")
        if b'"diagnostics":[]' in body:
            sys.exit("lsp_bench: the half-written line was not reported")
        edits.append(took)
        body, took = server.request("textDocument/completion", {
            "textDocument": {"uri": URI}, "position": {"line": target, "character": 9}})
        if "जम्मा" not in body.decode():
            sys.exit("lsp_bench: member completion lacks the method")
        members.append(took)
        # ...then take the line back, and ask for the names in scope there.
        version += 1
        body, took = server.change(version, (target, 0), (target + 1, 0), "")
        if b'"diagnostics":[]' not in body:
            sys.exit("lsp_bench: the program did not come back whole")
        edits.append(took)
        body, took = server.request("textDocument/completion", {
            "textDocument": {"uri": URI}, "position": {"line": target, "character": 4}})
        if "योग" not in body.decode():
            sys.exit("lsp_bench: completion lacks the local variable")
        names.append(took)
    server.process.kill()

    rows = [
        ("lsp_errors_after_edit_10k_lines", edits, 50.0),
        ("lsp_member_completion_after_edit_10k_lines", members, 20.0),
        ("lsp_completion_in_scope_after_edit_10k_lines", names, 20.0),
    ]
    for name, samples, goal in rows:
        wall = statistics.median(sample[0] for sample in samples)
        cpus = [sample[1] for sample in samples if sample[1] is not None]
        cpu = " (server CPU %.1f ms)" % statistics.median(cpus) if cpus else ""
        print("%s\t%.1f ms%s\t< %d ms\t%.2f of goal" % (name, wall, cpu, goal, wall / goal))


if __name__ == "__main__":
    main()
