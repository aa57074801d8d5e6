"""What the peer scripts share: skipping when a peer is missing, running brisvane-cli or a peer
and stopping on a failed run, and gathering the checks that fail to print them all at the end."""
import subprocess
import sys


SKIP = 77
failures = []


def skip(why):
    print(f"skipped: {why}")
    sys.exit(SKIP)


def check(what, ok, detail=""):
    if not ok:
        failures.append(f"{what}: {detail}")


def run(*args):
    done = subprocess.run(args, capture_output=True, text=True)
    if done.returncode != 0:
        raise SystemExit(f"{' '.join(args)}: status {done.returncode}: {done.stderr}")
    return done.stdout


def finish():
    for failure in failures:
        print(failure)
    print(f"{len(failures)} failures")
    sys.exit(1 if failures else 0)
