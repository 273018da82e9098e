#!/usr/bin/env python3
"""Turns a schema set written by gen_schema_set.py into the inputs of the catalog and tree runs.

  gen_catalog_tree.py catalog SET   documents naming their schemas by a full S1000D address
                                     (SET/by-address) and a catalog mapping the addresses to SET
                                     (SET/catalog.xml)
  gen_catalog_tree.py tree SET OUT  the documents of SET copied over and over into a tree of
                                     --folders folders (20 at the top, the rest below them)
                                     until it holds --documents documents
"""
import argparse
import pathlib
import re

ADDRESS = "http://www.s1000d.org/S1000D_4-2/xml_schema_flat/"
LOCATION = re.compile(r'noNamespaceSchemaLocation="([^"/]+\.xsd)"')


def documents(schema_set):
    return sorted(schema_set.glob("*.xml"))


def catalog(schema_set):
    out = schema_set / "by-address"
    out.mkdir(exist_ok=True)
    for document in documents(schema_set):
        text = document.read_text(encoding="utf-8")
        (out / document.name).write_text(
            LOCATION.sub(lambda m: f'noNamespaceSchemaLocation="{ADDRESS}{m.group(1)}"', text),
            encoding="utf-8")
    (schema_set / "catalog.xml").write_text(
        '<?xml version="1.0"?>\n'
        '<catalog xmlns="urn:oasis:names:tc:entity:xmlns:xml:catalog">\n'
        f'  <rewriteSystem systemIdStartString="{ADDRESS}" rewritePrefix="./"/>\n'
        '</catalog>\n', encoding="utf-8")


def tree(schema_set, out, count, folders):
    sources = [d.read_bytes() for d in documents(schema_set)]
    top = 20
    paths = [out / f"part-{t:02d}" for t in range(top)]
    per_top = max(1, (folders - top) // top)
    paths += [out / f"part-{t:02d}" / f"sub-{s:02d}" for t in range(top) for s in range(per_top)]
    for path in paths:
        path.mkdir(parents=True, exist_ok=True)
    for i in range(count):
        (paths[i % len(paths)] / f"DMC-TREE-{i:05d}.xml").write_bytes(sources[i % len(sources)])
    return len(paths)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("what", choices=["catalog", "tree"])
    parser.add_argument("set", type=pathlib.Path)
    parser.add_argument("out", type=pathlib.Path, nargs="?")
    parser.add_argument("--documents", type=int, default=20000)
    parser.add_argument("--folders", type=int, default=200)
    args = parser.parse_args()
    if args.what == "catalog":
        catalog(args.set)
    else:
        print(tree(args.set, args.out, args.documents, args.folders), "folders")


if __name__ == "__main__":
    main()
