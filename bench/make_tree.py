#!/usr/bin/env python3
"""Generated project trees for the benchmarks, each made once and marked done.

  make_tree.py files100k DIR   50 folders of 99 subfolders (5,000 folders), 20 files in each
  make_tree.py folders30k DIR  30 folders of 1,000 empty subfolders
  make_tree.py links16 DIR     17 levels; each of the first 16 holds two links to the next
"""
import os
import shutil
import sys


def files100k(root):
    folders = []
    for top in range(50):
        parent = os.path.join(root, "Modul_%02d" % top)
        folders.append(parent)
        folders += [os.path.join(parent, "pkg%02d" % sub) for sub in range(99)]
    for folder in folders:
        os.makedirs(folder)
        for n in range(20):
            name = ("File_%02d.tvk" if n % 2 else "file_%02d.txt") % n
            with open(os.path.join(folder, name), "w") as f:
                f.write("लेख(\"नमस्ते\")")


def folders30k(root):
    for top in range(30):
        for sub in range(1000):
            os.makedirs(os.path.join(root, "top%02d" % top, "sub%04d" % sub))


def links16(root):
    for level in range(17):
        os.makedirs(os.path.join(root, "level%02d" % level))
        open(os.path.join(root, "level%02d" % level, "main.tvk"), "w").close()
    for level in range(16):
        for name in ("a", "b"):
            os.symlink(os.path.join(root, "level%02d" % (level + 1)), os.path.join(root, "level%02d" % level, name))


if __name__ == "__main__":
    kind, root = sys.argv[1], sys.argv[2]
    if os.path.exists(root + ".done"):
        sys.exit(0)
    print("make_tree: generating %s" % root, file=sys.stderr)
    shutil.rmtree(root, ignore_errors=True)
    {"files100k": files100k, "folders30k": folders30k, "links16": links16}[kind](root)
    open(root + ".done", "w").close()
