#!/usr/bin/env python3
"""Runs the context generator on gen/input/*.context.json and compares with gen/expected/.

  golden_test.py            compare (exit 1 and a diff on mismatch)
  golden_test.py --update   rewrite gen/expected/ from the current generator
"""
import difflib
import filecmp
import glob
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.abspath(os.path.join(HERE, "..", "..", "..", ".."))
GEN = os.path.join(REPO, "foundation", "ecs", "gen", "ecsgen.py")
EXPECTED = os.path.join(HERE, "expected")
ARGS = ["--include-root", "gentest", "--namespace", "qb::gentest", "--base-dir", REPO]


def generate(out):
    decls = sorted(glob.glob(os.path.join(HERE, "input", "*.context.json")))
    subprocess.run([sys.executable, GEN, "--out", out] + ARGS + decls, check=True)


def files(root):
    found = []
    for d, _, names in os.walk(root):
        for n in names:
            found.append(os.path.relpath(os.path.join(d, n), root))
    return sorted(found)


def main():
    with tempfile.TemporaryDirectory() as tmp:
        generate(tmp)
        if "--update" in sys.argv:
            shutil.rmtree(EXPECTED, ignore_errors=True)
            shutil.copytree(tmp, EXPECTED)
            print("updated", EXPECTED)
            return 0
        got, want = files(tmp), files(EXPECTED)
        failed = False
        if got != want:
            print("file lists differ:\n  only generated: %s\n  only expected: %s"
                  % (sorted(set(got) - set(want)), sorted(set(want) - set(got))))
            failed = True
        for rel in sorted(set(got) & set(want)):
            a, b = os.path.join(EXPECTED, rel), os.path.join(tmp, rel)
            if not filecmp.cmp(a, b, shallow=False):
                failed = True
                with open(a) as fa, open(b) as fb:
                    sys.stdout.writelines(difflib.unified_diff(fa.readlines(), fb.readlines(),
                                                               "expected/" + rel, "generated/" + rel))
        if failed:
            print("\nIf the change is intended: python3 tests/foundation/ecs/gen/golden_test.py --update")
            return 1
        print("generated output matches %d expected files" % len(want))
        return 0


if __name__ == "__main__":
    sys.exit(main())
