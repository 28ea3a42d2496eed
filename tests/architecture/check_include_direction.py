#!/usr/bin/env python3
"""Fails when an include points the wrong way between the source folders.

src/app knows every feature; each feature folder may include only core/ and
the feature folders listed for it below; core/ includes nothing of features/
or app/; features/project/ (the model and its services) includes no widget
header. Usage: check_include_direction.py SRC_DIR [QTWIDGETS_INCLUDE_DIR]
"""
import os
import re
import sys

# The folders each feature may include besides its own and core/.
ALLOWED = {
    "project": set(),
    "editor": set(),
    "terminal": set(),
    "commands": set(),
    "lsp": set(),
    "run": {"terminal", "project"},
    "debug": {"editor", "project"},
    "explorer": {"project"},
    "welcome": {"project", "commands"},
    "workspace": {"project", "editor", "terminal", "commands", "run", "debug", "explorer", "welcome", "lsp"},
}

QUOTED = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
ANGLED = re.compile(r'^\s*#\s*include\s+<([^>]+)>', re.M)


def room(path):
    """'app', 'core' or 'features/<name>' for a path below src/."""
    parts = path.split("/")
    if parts[0] == "features" and len(parts) > 2:
        return "features/" + parts[1]
    return parts[0]


def widget_headers(include_dir):
    if include_dir and os.path.isdir(include_dir):
        return {name for name in os.listdir(include_dir) if name.startswith("Q") and "." not in name}
    return {"QWidget", "QApplication", "QDialog", "QLabel", "QMainWindow", "QAbstractItemView", "QStyle"}


def violations(src_dir, widgets):
    found = []
    for folder, _, files in os.walk(src_dir):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.relpath(os.path.join(folder, name), src_dir).replace(os.sep, "/")
            if "/" not in path:
                continue  # main.cpp, the process entry
            with open(os.path.join(folder, name), encoding="utf-8") as source:
                text = source.read()
            here = room(path)
            for included in QUOTED.findall(text):
                there = room(included)
                if there == here or there == "core":
                    continue
                if there == "app" or here == "core":
                    found.append(f"{path}: includes {included} ({here} may not include {there})")
                elif here.startswith("features/"):
                    feature = here.split("/")[1]
                    if there.split("/")[-1] not in ALLOWED.get(feature, set()):
                        found.append(f"{path}: includes {included} ({here} may not include {there})")
            if here == "features/project":
                for included in ANGLED.findall(text):
                    if included.split("/")[-1] in widgets:
                        found.append(f"{path}: includes the widget header <{included}>")
    return found


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    found = violations(sys.argv[1], widget_headers(sys.argv[2] if len(sys.argv) > 2 else None))
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
