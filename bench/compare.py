#!/usr/bin/env python3
"""Times zorvane's batch mode against xmllint and Xerces' DOMCount sample on one corpus.

    bench/compare.py [--count N] [--memory] [BUILD_DIR]

Generates the corpus (bench/corpus/gen_corpus.py) in a temporary folder, then runs, one after
the other: zorvane --check with one job and with the default jobs, zorvane loading the schema
for every document (--no-schema-reuse --jobs 1), xmllint with one process per schema and all
its documents, and DOMCount over the list of all documents. Prints wall time, peak memory and
the ratio to zorvane. With --memory it also runs zorvane over 1,000 and 10,000 small documents
and prints the peak memory of each, to show whether memory stays flat.

All tools read schemas from the corpus folder; nothing is fetched. Where unshare(1) can make a
network namespace the tools run inside one, so they have no network at all.
"""
import collections
import os
import pathlib
import re
import subprocess
import sys
import tempfile
import time

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent


def offline_prefix():
    try:
        subprocess.run(["unshare", "-n", "true"], check=True, capture_output=True)
        return ["unshare", "-n"]
    except (OSError, subprocess.CalledProcessError):
        return []


def measure(commands):
    """Runs the commands one after the other; returns (seconds, peak KiB of the largest)."""
    start = time.monotonic()
    peak = 0
    for command in commands:
        process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        _, _, usage = os.wait4(process.pid, 0)
        peak = max(peak, usage.ru_maxrss)
    return time.monotonic() - start, peak


def schema_of(path):
    head = path.read_text(encoding="utf-8", errors="replace")[:2000]
    found = re.search(r'noNamespaceSchemaLocation="([^"]+)"', head)
    return found.group(1) if found else None


def main():
    args = sys.argv[1:]
    memory = "--memory" in args
    count = 600
    if "--count" in args:
        count = int(args[args.index("--count") + 1])
    positional = [a for i, a in enumerate(args)
                  if not a.startswith("--") and (i == 0 or args[i - 1] != "--count")]
    build = pathlib.Path(positional[0] if positional else ROOT / "build")
    zorvane = str(build / "zorvane")
    offline = offline_prefix()

    with tempfile.TemporaryDirectory(prefix="zv-bench-") as tmp:
        corpus = pathlib.Path(tmp) / "corpus"
        subprocess.run([sys.executable, str(HERE / "corpus" / "gen_corpus.py"), str(corpus),
                        str(count)], check=True)
        documents = sorted(corpus.glob("*.xml"))
        size = sum(d.stat().st_size for d in documents)
        print(f"corpus: {len(documents)} documents, {size / 1e6:.1f} MB, "
              f"{min(d.stat().st_size for d in documents) / 1e3:.1f} KB to "
              f"{max(d.stat().st_size for d in documents) / 1e3:.0f} KB")

        by_schema = collections.defaultdict(list)
        for d in documents:
            by_schema[schema_of(d)].append(str(d))
        listing = pathlib.Path(tmp) / "list.txt"
        listing.write_text("\n".join(str(d) for d in documents) + "\n")

        check = offline + [zorvane, "--check"]
        schemas = ["--schemas", str(corpus), str(corpus)]
        runs = [
            ("zorvane --check --jobs 1", [check + ["--jobs", "1"] + schemas]),
            ("zorvane --check (default jobs)", [check + schemas]),
            ("zorvane, schema per document",
             [check + ["--jobs", "1", "--no-schema-reuse"] + schemas]),
            ("xmllint --schema, one process per schema",
             [offline + ["xmllint", "--noout", "--nonet", "--schema", str(corpus / s)] + files
              for s, files in by_schema.items() if s]),
            ("DOMCount -v=always -n -s -f -l",
             [offline + ["DOMCount", "-v=always", "-n", "-s", "-f", "-l", str(listing)]]),
        ]
        results = [(name, *measure(commands)) for name, commands in runs]
        reference = results[0][1]
        print(f"{'tool':45} {'seconds':>8} {'peak MiB':>9} {'÷ zorvane --jobs 1':>19}")
        for name, seconds, peak in results:
            print(f"{name:45} {seconds:8.2f} {peak / 1024:9.1f} {seconds / reference:19.2f}")

        if memory:
            for n in (1000, 10000):
                small = pathlib.Path(tmp) / f"small{n}"
                subprocess.run([sys.executable, str(HERE / "corpus" / "gen_corpus.py"), str(small),
                                str(n), "--small"], check=True)
                seconds, peak = measure([check + ["--schemas", str(small), str(small)]])
                print(f"memory: {n:6} small documents: {seconds:6.2f} s, peak {peak / 1024:.1f} MiB")


if __name__ == "__main__":
    main()
