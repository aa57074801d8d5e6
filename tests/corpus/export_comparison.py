"""What the comparisons of our exports with icoutils' share: running a tool, reading a picture's
pixels, and comparing every regular file of a folder, several at a time."""
import argparse
import os
import subprocess
import tempfile
from concurrent.futures import ThreadPoolExecutor


def run(args, **kw):
    return subprocess.run(args, capture_output=True, check=True, **kw)


def rgba(magick, path):
    return run([magick, path, "-depth", "8", "rgba:-"]).stdout


def compare_folder(doc, compare_file, counted):
    """Runs compare_file(tools, path, work) -> (compared, problems) over the folder named on the
    command line; prints each problem and a summary of what was compared (`counted` names it).
    Returns the exit status: 1 on a problem or when nothing was compared."""
    parser = argparse.ArgumentParser(description=doc)
    parser.add_argument("--cli", required=True)
    parser.add_argument("--wrestool", required=True)
    parser.add_argument("--icotool", required=True)
    parser.add_argument("--magick", required=True, help="ImageMagick's convert")
    folder = parser.add_mutually_exclusive_group(required=True)
    folder.add_argument("--folder")
    folder.add_argument("--fetch", help="script that prints the folder on stdout")
    tools = parser.parse_args()
    if tools.fetch:
        tools.folder = run(["bash", tools.fetch], text=True).stdout.strip().splitlines()[-1]
    with os.scandir(tools.folder) as entries:
        files = sorted(e.path for e in entries if e.is_file(follow_symlinks=False))
    with tempfile.TemporaryDirectory() as work:
        with ThreadPoolExecutor(max_workers=2 * (os.cpu_count() or 1)) as pool:
            results = list(pool.map(lambda f: compare_file(tools, f, work), files))
    compared = sum(r[0] for r in results)
    problems = [p for r in results for p in r[1]]
    for p in problems:
        print(p)
    print(f"compared {compared} {counted} in {len(files)} files from {tools.folder}: {len(problems)} problems")
    return 1 if problems or compared == 0 else 0
