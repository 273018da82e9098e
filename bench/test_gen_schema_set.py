#!/usr/bin/env python3
"""Checks of the realistic schema set: its shape, its spread of documents, that a seed gives the
same files, and that xmllint judges every document as its name says.

    python3 -m unittest discover -s bench -p 'test_*.py'
"""
import collections
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

GENERATOR = pathlib.Path(__file__).resolve().parent / "corpus" / "gen_schema_set.py"
XS = "{http://www.w3.org/2001/XMLSchema}"


def generate(out, *options):
    return subprocess.run([sys.executable, str(GENERATOR), str(out)] + list(options),
                          capture_output=True, text=True)


def derivation_depth(schema):
    """The longest chain of complexContent derivations among the schema's named types."""
    base = {}
    for t in schema.iter(XS + "complexType"):
        for d in t.iter():
            if d.tag in (XS + "extension", XS + "restriction") and t.get("name"):
                base[t.get("name")] = d.get("base")

    def depth(name):
        return 1 + depth(base[name]) if name in base else 0

    return max(depth(name) for name in base)


class SchemaSet(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.out = pathlib.Path(cls.tmp.name) / "set"
        cls.generated = generate(cls.out, "--documents", "60")

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_schemas_of_realistic_size(self):
        self.assertEqual(self.generated.returncode, 0, self.generated.stderr)
        schemas = [p for p in self.out.glob("*.xsd") if p.name not in
                   ("xlink.xsd", "rdf.xsd", "xml.xsd")]
        self.assertEqual(len(schemas), 19)
        for path in schemas:
            with self.subTest(path.name):
                text = path.read_text(encoding="utf-8")
                self.assertTrue(250 * 1024 <= len(text.encode()) <= 400 * 1024)
                self.assertTrue(800 <= len(re.findall("<xs:element name=", text)) <= 1100)
                self.assertIn('schemaLocation="http://www.w3.org/2001/xml.xsd"', text)
                schema = ET.parse(path).getroot()
                self.assertGreaterEqual(derivation_depth(schema), 5)
                self.assertTrue(any(schema.iter(XS + "restriction")))
                root = "pm" if path.stem == "pm" else "dmodule"
                self.assertTrue(any(e.get("name") == root for e in schema))

    def test_documents_spread_over_every_schema_most_on_one(self):
        per_schema = collections.Counter(
            re.search(r"-ZVBENCH-([a-z]+)-", p.name).group(1) for p in self.out.glob("*.xml"))
        self.assertEqual(sum(per_schema.values()), 60)
        self.assertEqual(len(per_schema), 19)
        self.assertGreaterEqual(per_schema.most_common(1)[0][1], 25)
        self.assertEqual(len(list(self.out.glob("bad-*.xml"))), 3)
        self.assertGreaterEqual(len(list(self.out.glob("err-*.xml"))), 1)

    def test_same_seed_same_files(self):
        again = pathlib.Path(self.tmp.name) / "again"
        self.assertEqual(generate(again, "--documents", "60").returncode, 0)
        names = sorted(p.name for p in self.out.iterdir())
        self.assertEqual(names, sorted(p.name for p in again.iterdir()))
        for name in names:
            self.assertEqual((self.out / name).read_bytes(), (again / name).read_bytes(), name)

    @unittest.skipUnless(shutil.which("xmllint"), "xmllint is not installed")
    def test_xmllint_judges_every_document_as_named(self):
        verified = generate(pathlib.Path(self.tmp.name) / "verified", "--documents", "60",
                            "--seed", "7", "--verify")
        self.assertEqual(verified.returncode, 0, verified.stdout + verified.stderr)


if __name__ == "__main__":
    unittest.main()
