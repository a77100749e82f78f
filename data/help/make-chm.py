#!/usr/bin/env python3
"""Compiles the help into TazuClk.chm with chmcmd (Debian's fp-utils).

  python3 make-chm.py CHMCMD SOURCE_FOLDER OUTPUT.chm

The page stays UTF-8 (it says so itself); the project and the contents go in
Shift-JIS, since the help viewer reads them in the code page of the help's
language (Japanese, 0x411). Every contents entry must point at a heading the
page has, so the two cannot drift apart unseen."""
import os
import re
import shutil
import subprocess
import sys
import tempfile

PAGE = "TazuClk.html"
PROJECT = "TazuClk.hhp"
CONTENTS = "TazuClk.hhc"


def fail(message):
    print(f"make-chm.py: {message}", file=sys.stderr)
    sys.exit(1)


def main():
    if len(sys.argv) != 4:
        fail("usage: make-chm.py CHMCMD SOURCE_FOLDER OUTPUT.chm")
    chmcmd, source, output = sys.argv[1:]
    with open(os.path.join(source, PAGE), encoding="utf-8") as f:
        page = f.read()
    with open(os.path.join(source, CONTENTS), encoding="utf-8") as f:
        contents = f.read()
    anchors = set(re.findall(r'\bid="([^"]+)"', page))
    for local in re.findall(r'<param name="Local" value="([^"]+)">', contents):
        name, _, anchor = local.partition("#")
        if name != PAGE or (anchor and anchor not in anchors):
            fail(f"{CONTENTS} points at {local}, which {PAGE} does not have")

    with tempfile.TemporaryDirectory() as work:
        shutil.copy(os.path.join(source, PAGE), work)
        with open(os.path.join(work, CONTENTS), "w", encoding="cp932", newline="\r\n") as f:
            f.write(contents)
        with open(os.path.join(source, PROJECT), encoding="utf-8") as f:
            project = f.read()
        with open(os.path.join(work, PROJECT), "w", encoding="cp932", newline="\r\n") as f:
            f.write(project)
        done = subprocess.run([chmcmd, "--no-html-scan", PROJECT], cwd=work,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                              errors="replace")
        built = os.path.join(work, os.path.splitext(PAGE)[0] + ".chm")
        if done.returncode != 0 or not os.path.isfile(built):
            fail(f"chmcmd failed ({done.returncode}):\n{done.stdout}")
        shutil.copyfile(built, output)


if __name__ == "__main__":
    main()
