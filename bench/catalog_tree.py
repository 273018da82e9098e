#!/usr/bin/env python3
"""Times the runs over a whole documentation folder: schemas found through an XML catalog
against schemas found by file name, and a tree of many documents in sub-folders.

    bench/catalog_tree.py [--documents N] [--tree N] [--runs N] [BUILD_DIR]

The corpus is bench/corpus/gen_schema_set.py's: 19 schemas of 250-400 KB and N documents (432
by default). Rows:

  by name     the documents name their schema by file name, looked up in the schema folder;
  catalog     the same documents name it by a full S1000D address, which a catalog with one
              rewriteSystem entry maps to the same folder (bench/corpus/gen_catalog_tree.py);
  tree        --tree documents (20,000 by default) copied from the corpus into 20 folders with
              sub-folders below them, checked with --recursive.

Each row runs --runs times (3 by default) with a warm grammar cache; the table shows the best
time, the largest peak memory and the time per document. Where unshare(1) can make a network
namespace the program runs inside one.
"""
import argparse
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

from compare import measure, offline_prefix, zorvane_failure  # noqa: E402


def generate(corpus, documents, tree, tree_documents):
    subprocess.run([sys.executable, str(HERE / "corpus" / "gen_schema_set.py"), str(corpus),
                    "--documents", str(documents)], check=True, stdout=subprocess.DEVNULL)
    subprocess.run([sys.executable, str(HERE / "corpus" / "gen_catalog_tree.py"), "tree",
                    str(corpus), str(tree), "--documents", str(tree_documents)],
                   check=True, stdout=subprocess.DEVNULL)
    # Written last: the catalog is an XML file of the folder the by-name row checks.
    subprocess.run([sys.executable, str(HERE / "corpus" / "gen_catalog_tree.py"), "catalog",
                    str(corpus)], check=True, stdout=subprocess.DEVNULL)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build", nargs="?", type=pathlib.Path, default=HERE.parent / "build")
    parser.add_argument("--documents", type=int, default=432)
    parser.add_argument("--tree", type=int, default=20000)
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()

    zorvane = str(args.build / "zorvane")
    with tempfile.TemporaryDirectory(prefix="zorvane-catalog-tree-") as scratch:
        scratch = pathlib.Path(scratch)
        corpus, tree = scratch / "set", scratch / "tree"
        generate(corpus, args.documents, tree, args.tree)
        env = dict(os.environ, XDG_CACHE_HOME=str(scratch / "cache"))
        check = offline_prefix() + [zorvane, "--check", "--schemas", str(corpus)]
        by_name = sorted(str(d) for d in corpus.glob("*.xml") if d.name != "catalog.xml")
        rows = [
            ("by name", check + by_name, len(by_name)),
            ("catalog", check + ["--catalog", str(corpus / "catalog.xml"),
                                 str(corpus / "by-address")], len(by_name)),
            ("tree", check + ["--recursive", str(tree)], args.tree),
        ]
        # Fills the grammar cache, so that every row reads the grammars alike.
        measure([rows[0][1]], env, zorvane_failure)

        print(f"{'':10} {'seconds':>8} {'peak MiB':>9} {'ms/document':>12}")
        for name, command, documents in rows:
            best, peak, failure = None, 0, None
            for _ in range(args.runs):
                result = measure([command], env, zorvane_failure)
                if result.failure:
                    failure = result.failure
                    break
                best = result.seconds if best is None else min(best, result.seconds)
                peak = max(peak, result.peak)
            if failure:
                print(f"{name:10} {failure}")
                continue
            print(f"{name:10} {best:8.2f} {peak / 1024:9.1f} {1000 * best / documents:12.3f}")
        shutil.rmtree(scratch / "cache", ignore_errors=True)


if __name__ == "__main__":
    main()
