#!/usr/bin/env python3
"""Times zorvane's batch mode against xmllint and Xerces' DOMCount sample on one corpus.

    bench/compare.py [--corpus realistic|small] [--documents N] [--count N] [--runs N]
                     [--memory] [BUILD_DIR]

The realistic corpus (the default, bench/corpus/gen_schema_set.py) is 19 schemas of 250-400 KB
and N documents (432 by default) spread over them, about half on one schema; there loading the
grammars weighs as much as checking the documents. The small corpus (bench/corpus/gen_corpus.py,
--count documents, 600 by default) uses the compact bundled schemas.

Rows, all on the same corpus: zorvane with an empty grammar cache (a fresh XDG_CACHE_HOME for
every run), with the cache a previous run filled, and with --no-cache; xmllint with one process
per schema and its documents, through the corpus' XML catalog; DOMCount over the list of all
documents. Each row is run --runs times (3 by default); the table shows the best time, the
largest peak memory of those runs and the ratio to xmllint. A command that fails is reported
with its exit status and first line of error output instead of a time. With --memory it also
runs zorvane over 1,000 and 10,000 small documents and prints the peak memory of each, to show
whether memory stays flat.

All tools read schemas from the corpus folder; nothing is fetched. Where unshare(1) can make a
network namespace the tools run inside one, so they have no network at all.
"""
import argparse
import collections
import os
import pathlib
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent
XML_SCHEMA_URL = "http://www.w3.org/2001/xml.xsd"

Result = collections.namedtuple("Result", "seconds peak failure")


def offline_prefix():
    try:
        subprocess.run(["unshare", "-n", "true"], check=True, capture_output=True)
        return ["unshare", "-n"]
    except (OSError, subprocess.CalledProcessError):
        return []


def first_line(text):
    return next((line.strip() for line in text.splitlines() if line.strip()), "")


def exit_text(status):
    if status < 0:
        return f"сигнал {-status} ({signal.Signals(-status).name})"
    return f"код выхода {status}"


def zorvane_failure(status, output):
    # 1 only says that some documents do not conform, which the corpus means them to.
    if status in (0, 1):
        return None
    return f"{exit_text(status)}: {first_line(output) or 'без сообщения'}"


def xmllint_failure(status, output):
    # 1 and 3: documents not well-formed or not valid; 5: the schema did not compile.
    if status in (0, 1, 3) and "failed to compile" not in output:
        return None
    return f"{exit_text(status)}: {first_line(output)}"


def domcount_failure(status, output):
    # DOMCount exits with 4 whenever a document has an error, so its exit status tells nothing
    # about whether it could read the schemas at all.
    unresolved = [line for line in output.splitlines() if "unable to resolve" in line]
    if unresolved:
        parsed = output.count("==Parsing==")
        return (f"{exit_text(status)}: {unresolved[0].strip()} "
                f"(у {len(unresolved)} документов из {parsed})")
    if status in (0, 4):
        return None
    return f"{exit_text(status)}: {first_line(output)}"


def measure(commands, env, failure_of):
    """Runs the commands one after the other; returns the time, the peak KiB of the largest and
    a description of the first failure, if one failed."""
    start = time.monotonic()
    peak = 0
    for command in commands:
        with tempfile.TemporaryFile() as errors:
            try:
                process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=errors,
                                           env=env)
            except OSError as error:
                return Result(0, 0, f"не запущена {command[0]}: {error.strerror}")
            _, status, usage = os.wait4(process.pid, 0)
            process.returncode = os.waitstatus_to_exitcode(status)  # reaped here, not by Popen
            peak = max(peak, usage.ru_maxrss)
            errors.seek(0)
            output = errors.read().decode("utf-8", errors="replace")
        failure = failure_of(process.returncode, output)
        if failure:
            return Result(0, peak, failure)
    return Result(time.monotonic() - start, peak, None)


def schema_of(path):
    head = path.read_text(encoding="utf-8", errors="replace")[:2000]
    found = re.search(r'noNamespaceSchemaLocation="([^"]+)"', head)
    return found.group(1) if found else None


class Row:
    """One line of the table: commands to time and the grammar cache they run with."""

    def __init__(self, name, commands, failure_of, cache=None):
        # cache: "cold" - empty for every run, "warm" - filled by a run before, None - a
        # scratch folder, so no tool touches the user's own cache.
        self.name, self.commands, self.failure_of, self.cache = name, commands, failure_of, cache

    def run(self, runs, env, scratch):
        env = dict(env, XDG_CACHE_HOME=tempfile.mkdtemp(dir=scratch))
        if self.cache == "warm":
            primed = measure(self.commands, env, self.failure_of)
            if primed.failure:
                return Result(0, primed.peak, "при заполнении кэша: " + primed.failure)
        best, peak = None, 0
        for _ in range(runs):
            if self.cache == "cold":
                env["XDG_CACHE_HOME"] = tempfile.mkdtemp(dir=scratch)
            result = measure(self.commands, env, self.failure_of)
            if result.failure:
                return result
            best = result.seconds if best is None else min(best, result.seconds)
            peak = max(peak, result.peak)
        return Result(best, peak, None)


def local_import_copy(corpus, target):
    """The corpus with the xml namespace schema imported from the folder, for DOMCount, which
    has no catalog and would ask the network for it."""
    target.mkdir()
    for path in corpus.iterdir():
        if path.suffix == ".xsd":
            text = path.read_text(encoding="utf-8").replace(
                f'schemaLocation="{XML_SCHEMA_URL}"', 'schemaLocation="xml.xsd"')
            (target / path.name).write_text(text, encoding="utf-8")
        elif path.suffix == ".xml":
            shutil.copy(path, target / path.name)
    return target


def generate(args, corpus):
    if args.corpus == "small":
        command = [str(HERE / "corpus" / "gen_corpus.py"), str(corpus), str(args.count)]
    else:
        command = [str(HERE / "corpus" / "gen_schema_set.py"), str(corpus),
                   "--documents", str(args.documents)]
    subprocess.run([sys.executable] + command, check=True, stdout=subprocess.DEVNULL)


def rows_for(corpus, documents, zorvane, offline, scratch):
    by_schema = collections.defaultdict(list)
    for d in documents:
        by_schema[schema_of(d)].append(str(d))
    listing = scratch / "list.txt"
    listing.write_text("\n".join(str(d) for d in documents) + "\n")

    check = offline + [zorvane, "--check"]
    folder = ["--schemas", str(corpus), str(corpus)]
    rows = []
    for cache, label in (("cold", "кэш пуст"), ("warm", "кэш заполнен")):
        for jobs in ("1", "2"):
            rows.append(Row(f"`zorvane --check --jobs {jobs}`, {label}",
                            [check + ["--jobs", jobs] + folder], zorvane_failure, cache))
    rows.append(Row("`zorvane --check --jobs 2 --no-cache`",
                    [check + ["--jobs", "2", "--no-cache"] + folder], zorvane_failure))
    rows.append(Row("`xmllint --schema`, процесс на схему",
                    [offline + ["xmllint", "--noout", "--nonet", "--schema", str(corpus / s)]
                     + files for s, files in sorted(by_schema.items()) if s],
                    xmllint_failure))
    domcount = ["DOMCount", "-v=always", "-n", "-s", "-f", "-l"]
    rows.append(Row("`DOMCount -v=always -n -s -f -l`",
                    [offline + domcount + [str(listing)]], domcount_failure))
    if any(XML_SCHEMA_URL in p.read_text(encoding="utf-8") for p in corpus.glob("*.xsd")):
        local = local_import_copy(corpus, scratch / "local")
        local_listing = scratch / "local-list.txt"
        local_listing.write_text("\n".join(str(local / d.name) for d in documents) + "\n")
        rows.append(Row("`DOMCount`, xml.xsd импортируется из папки",
                        [offline + domcount + [str(local_listing)]], domcount_failure))
    return rows


def table(rows, results, runs):
    reference = next((r.seconds for row, r in zip(rows, results)
                      if row.name.startswith("`xmllint") and not r.failure), None)
    lines = [f"| Прогон | Секунды (лучший из {runs}) | Пик памяти, МиБ | ÷ xmllint |",
             "|---|---:|---:|---:|"]
    for row, result in zip(rows, results):
        if result.failure:
            lines.append(f"| {row.name} | не выполнен: {result.failure.replace('|', '/')} | | |")
            continue
        ratio = f"{result.seconds / reference:.2f}" if reference else "—"
        lines.append(f"| {row.name} | {result.seconds:.2f} | {result.peak / 1024:.1f} "
                     f"| {ratio} |")
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", type=pathlib.Path, default=ROOT / "build")
    parser.add_argument("--corpus", choices=("realistic", "small"), default="realistic")
    parser.add_argument("--documents", type=int, default=432,
                        help="documents of the realistic corpus")
    parser.add_argument("--count", type=int, default=600, help="documents of the small corpus")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--memory", action="store_true")
    args = parser.parse_args()
    zorvane = str(args.build / "zorvane")
    offline = offline_prefix()

    with tempfile.TemporaryDirectory(prefix="zv-bench-") as tmp:
        scratch = pathlib.Path(tmp)
        corpus = scratch / "corpus"
        generate(args, corpus)
        documents = sorted(corpus.glob("*.xml"))
        sizes = [d.stat().st_size for d in documents]
        schemas = sorted(corpus.glob("*.xsd"))
        print(f"corpus {args.corpus}: {len(documents)} documents, {sum(sizes) / 1e6:.1f} MB, "
              f"{min(sizes) / 1e3:.1f} KB to {max(sizes) / 1e3:.0f} KB; {len(schemas)} schema "
              f"files, {sum(s.stat().st_size for s in schemas) / 1e6:.1f} MB")
        # xmllint finds the xml namespace schema through the corpus' catalog, if it has one.
        env = dict(os.environ)
        catalog = corpus / "catalog"
        if catalog.exists():
            env["XML_CATALOG_FILES"] = str(catalog)

        rows = rows_for(corpus, documents, zorvane, offline, scratch)
        results = []
        for row in rows:
            results.append(row.run(args.runs, env, scratch))
            print(f"  {row.name}: " + (results[-1].failure or f"{results[-1].seconds:.2f} s"),
                  file=sys.stderr)
        print(table(rows, results, args.runs))

        if args.memory:
            check = offline + [zorvane, "--check"]
            for n in (1000, 10000):
                small = scratch / f"small{n}"
                subprocess.run([sys.executable, str(HERE / "corpus" / "gen_corpus.py"),
                                str(small), str(n), "--small"], check=True)
                result = measure([check + ["--schemas", str(small), str(small)]],
                                 dict(env, XDG_CACHE_HOME=tempfile.mkdtemp(dir=scratch)),
                                 zorvane_failure)
                print(f"memory: {n:6} small documents: " + (result.failure or (
                    f"{result.seconds:6.2f} s, peak {result.peak / 1024:.1f} MiB")))


if __name__ == "__main__":
    main()
