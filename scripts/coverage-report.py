#!/usr/bin/env python3
"""Prints the share of production lines executed, per source folder, from the
line counts of a coverage build (the .gcno/.gcda files gcov reads). Folders
named after the build folder are also listed file by file, least reached
first: coverage-report.py build/coverage level particles. The code the game
leaves idle by design (coverage-idle.txt) is summed apart, and the share of
the rest printed beside the share of all."""
import collections
import gzip
import json
import os
import subprocess
import sys
import tempfile

FOLDERS = ["platform", "framework", "render", "spatial", "mesh", "scene", "level", "ui", "sound", "particles",
           "actors", "net", "ship", "people", "ingame", "screens", "starter", "fixer", "game"]


def note_files(build):
    for root, _, files in os.walk(build):
        if "/tests/" in root + "/" or "/bench/" in root + "/" or "/fuzz/" in root + "/":
            continue
        for name in files:
            if name.endswith(".gcno"):
                yield os.path.join(root, name)


def line_counts(build, source):
    """Maps each production source file to {line: executed?}."""
    lines = collections.defaultdict(dict)
    with tempfile.TemporaryDirectory() as out:
        by_folder = collections.defaultdict(list)
        for note in note_files(build):
            by_folder[os.path.dirname(note)].append(note)
        for folder, notes in by_folder.items():
            for start in range(0, len(notes), 200):
                subprocess.run(["gcov", "--json-format", "--preserve-paths", "--object-directory", folder] + notes[start:start + 200],
                               cwd=out, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        for name in os.listdir(out):
            if not name.endswith(".gcov.json.gz"):
                continue
            with gzip.open(os.path.join(out, name)) as f:
                report = json.load(f)
            # a compiler cache may write the paths relative to where the compiler ran
            ran_in = report.get("current_working_directory", source)
            for entry in report.get("files", []):
                path = os.path.realpath(os.path.join(ran_in, entry["file"]))
                # a stale note of a source moved or deleted since it was built
                if not path.startswith(source + "/") or not os.path.exists(path):
                    continue
                for line in entry.get("lines", []):
                    number = line["line_number"]
                    lines[path][number] = lines[path].get(number, False) or line["count"] > 0
    return lines


def idle_prefixes(source):
    """The path prefixes of coverage-idle.txt, each with its reason."""
    prefixes = []
    with open(os.path.join(source, "scripts", "coverage-idle.txt")) as f:
        for line in f:
            if line.strip() and not line.startswith("#"):
                prefix, reason = line.split(None, 1)
                prefixes.append((prefix, reason.strip()))
    return prefixes


def print_idle(counts, source, executed, total):
    prefixes = idle_prefixes(source)
    idle = collections.defaultdict(lambda: [0, 0])
    for path, lines in counts.items():
        name = os.path.relpath(path, source)
        for prefix, _ in prefixes:
            if name.startswith(prefix):
                idle[prefix][0] += sum(1 for hit in lines.values() if hit)
                idle[prefix][1] += len(lines)
                break
    print("\nleft idle by the game (coverage-idle.txt):")
    for prefix, reason in prefixes:
        hit, count = idle[prefix]
        print(f"  {prefix:<28}{hit:>6}{count:>6}  {reason}")
    hit = executed - sum(v[0] for v in idle.values())
    count = total - sum(v[1] for v in idle.values())
    print(f"{'all but those':<12}{hit:>10}{count:>10}{100.0 * hit / max(count, 1):>7.1f}%")


def print_files(counts, source, folder):
    rows = []
    for path, lines in counts.items():
        name = os.path.relpath(path, source)
        if name.split("/")[0] == folder and lines:
            hit = sum(1 for executed in lines.values() if executed)
            rows.append((hit / len(lines), name, hit, len(lines)))
    print(f"\n{folder}:")
    for share, name, hit, count in sorted(rows):
        print(f"  {name:<48}{hit:>6}{count:>6}{100.0 * share:>7.1f}%")


def main():
    build = os.path.realpath(sys.argv[1])
    source = os.path.realpath(os.path.join(os.path.dirname(__file__), ".."))
    per_folder = collections.defaultdict(lambda: [0, 0])
    counts = line_counts(build, source)
    for path, lines in counts.items():
        folder = os.path.relpath(path, source).split("/")[0]
        if folder not in FOLDERS:
            continue
        per_folder[folder][0] += sum(1 for hit in lines.values() if hit)
        per_folder[folder][1] += len(lines)
    executed = sum(v[0] for v in per_folder.values())
    total = sum(v[1] for v in per_folder.values())
    print(f"{'folder':<12}{'executed':>10}{'lines':>10}{'share':>8}")
    for folder in FOLDERS:
        if folder in per_folder:
            hit, count = per_folder[folder]
            print(f"{folder:<12}{hit:>10}{count:>10}{100.0 * hit / max(count, 1):>7.1f}%")
    print(f"{'all':<12}{executed:>10}{total:>10}{100.0 * executed / max(total, 1):>7.1f}%")
    print_idle(counts, source, executed, total)
    for folder in sys.argv[2:]:
        print_files(counts, source, folder)


if __name__ == "__main__":
    main()
