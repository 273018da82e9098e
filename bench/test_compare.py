#!/usr/bin/env python3
"""Checks of compare.py that need no zorvane: failed commands are reported, not timed, and the
cache states of the rows are what their names say.

    python3 -m unittest discover -s bench -p 'test_*.py'
"""
import os
import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import compare  # noqa: E402


def shell(script):
    return ["sh", "-c", script]


class FailedCommands(unittest.TestCase):
    def test_reported_with_status_and_first_error_line(self):
        cases = [
            ("refused option", shell("echo; echo 'zorvane: Неизвестный параметр --no-cache' >&2;"
                                     " echo more >&2; exit 2"),
             compare.zorvane_failure, "код выхода 2: zorvane: Неизвестный параметр --no-cache"),
            ("crash", shell("kill -SEGV $$"), compare.zorvane_failure,
             "сигнал 11 (SIGSEGV): без сообщения"),
            ("missing program", ["/nonexistent/zorvane", "--check"], compare.zorvane_failure,
             "не запущена /nonexistent/zorvane"),
            ("schema not compiled", shell("echo 'WXS schema a.xsd failed to compile' >&2; exit 5"),
             compare.xmllint_failure, "код выхода 5: WXS schema a.xsd failed to compile"),
            ("schema import unresolved",
             shell("for d in a b; do echo \"==Parsing== $d\"; echo 'Fatal Error at file , line 0'"
                   "; echo \"  Message: unable to resolve host/address 'www.w3.org'\"; done >&2;"
                   " exit 4"),
             compare.domcount_failure,
             "код выхода 4: Message: unable to resolve host/address 'www.w3.org' "
             "(у 2 документов из 2)"),
        ]
        for name, command, failure_of, expected in cases:
            with self.subTest(name):
                result = compare.measure([command, shell("exit 0")], os.environ, failure_of)
                self.assertIsNotNone(result.failure)
                self.assertTrue(result.failure.startswith(expected), result.failure)

    def test_findings_in_documents_are_not_failures(self):
        cases = [
            ("zorvane, documents not conforming", shell("echo 'x.xml:1:1: error' >&2; exit 1"),
             compare.zorvane_failure),
            ("xmllint, a document not valid", shell("echo 'x.xml fails to validate' >&2; exit 3"),
             compare.xmllint_failure),
            ("DOMCount, errors in documents", shell("echo 'Error at file x.xml' >&2; exit 4"),
             compare.domcount_failure),
        ]
        for name, command, failure_of in cases:
            with self.subTest(name):
                result = compare.measure([command], os.environ, failure_of)
                self.assertIsNone(result.failure)
                self.assertGreater(result.seconds, 0)


class CacheStates(unittest.TestCase):
    # Fails when it finds the cache folder already filled, then fills it.
    FILL = shell('[ -z "$(ls -A "$XDG_CACHE_HOME")" ] || { echo filled >&2; exit 2; }; '
                 'touch "$XDG_CACHE_HOME/entry"')

    def run_row(self, cache):
        row = compare.Row("row", [self.FILL], compare.zorvane_failure, cache)
        with tempfile.TemporaryDirectory() as scratch:
            return row.run(3, dict(os.environ), scratch)

    def test_cold_rows_start_every_run_with_an_empty_cache(self):
        self.assertIsNone(self.run_row("cold").failure)

    def test_warm_rows_find_the_cache_filled(self):
        self.assertEqual(self.run_row("warm").failure, "код выхода 2: filled")

    def test_other_rows_keep_out_of_the_users_cache(self):
        row = compare.Row("row", [shell('[ "$XDG_CACHE_HOME" != "$HOME/.cache" ] || exit 2')],
                          compare.zorvane_failure)
        with tempfile.TemporaryDirectory() as scratch:
            env = dict(os.environ, XDG_CACHE_HOME=os.path.expanduser("~/.cache"))
            self.assertIsNone(row.run(1, env, scratch).failure)


if __name__ == "__main__":
    unittest.main()
