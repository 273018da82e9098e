#!/usr/bin/env python3
"""Turns a document folder of gen_schema_set.py or gen_brex.py into one whose references lead
somewhere, as a project's delivery does, for the reference-check benchmark.

    gen_refs.py DOCS_DIR LIBRARY_DIR [--seed S]

In DOCS_DIR: nine documents in ten are renamed after their own identification
(DMC-<code>_<issue>-<in work>_<LANG>-<COUNTRY>.XML, PMC-… alike), the rest keep names that tell
nothing, so the check has to read them; nine data-module and publication references in ten are
pointed at modules of the folder, the rest at nothing, and a third of those that lead somewhere
name a fragment (referredFragment) of the module, one in ten of them an id it lacks; every illustration a document names gets
an entity in its internal subset, and nine files in ten are delivered, half beside the documents,
half in LIBRARY_DIR, which also receives the modules of one document in twenty.
"""
import argparse
import pathlib
import random
import re

DM_ATTRS = ["modelIdentCode", "systemDiffCode", "systemCode", "subSystemCode", "subSubSystemCode",
            "assyCode", "disassyCode", "disassyCodeVariant", "infoCode", "infoCodeVariant",
            "itemLocationCode"]
PM_ATTRS = ["modelIdentCode", "pmIssuer", "pmNumber", "pmVolume"]


def attrs(tag):
    return dict(re.findall(r'(\w+)="([^"]*)"', tag))


def own_name(text):
    """The file name the document's identification gives, or None."""
    ident = re.search(r"<(dm|pm)Ident>(.*?)</\1Ident>", text, re.S)
    if not ident:
        return None
    kind, body = ident.group(1), ident.group(2)
    code = re.search(r"<%sCode [^>]*>" % kind, body)
    issue = re.search(r"<issueInfo [^>]*>", body)
    language = re.search(r"<language [^>]*>", body)
    if not (code and issue and language):
        return None
    a = attrs(code.group(0))
    if kind == "dm":
        parts = [a.get(k, "") for k in DM_ATTRS]
        text_code = "-".join([parts[0], parts[1], parts[2], parts[3] + parts[4], parts[5],
                              parts[6] + parts[7], parts[8] + parts[9], parts[10]])
    else:
        text_code = "-".join(a.get(k, "") for k in PM_ATTRS)
    i, l = attrs(issue.group(0)), attrs(language.group(0))
    return (f"{kind.upper()}C-{text_code}_{i.get('issueNumber')}-{i.get('inWork')}_"
            f"{l.get('languageIsoCode', '')}-{l.get('countryIsoCode', '')}.XML").upper()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("docs", type=pathlib.Path)
    parser.add_argument("library", type=pathlib.Path)
    parser.add_argument("--seed", type=int, default=7)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    args.library.mkdir(parents=True, exist_ok=True)

    texts = {p: p.read_text(encoding="utf-8") for p in sorted(args.docs.glob("*.xml"))}
    codes = {"dm": [], "pm": []}
    ids = {}
    for text in texts.values():
        for kind in ("dm", "pm"):
            ident = re.search(r"<%sIdent>\s*(<%sCode [^>]*>)" % (kind, kind), text)
            if ident:
                codes[kind].append(ident.group(1))
                ids[ident.group(1)] = re.findall(r'\sid="([^"]+)"', text)

    def retarget(match):
        start, kind, code = match.group(1), match.group(2), match.group(3)
        # The reference to the rules stays: the business-rules benchmark needs it.
        if 'modelIdentCode="ZVBENCH"' in code or not codes[kind] or rng.random() >= 0.9:
            return match.group(0)
        chosen = rng.choice(codes[kind])
        if "referredFragment" not in start and rng.random() < 1 / 3:
            known = ids.get(chosen)
            fragment = rng.choice(known) if known and rng.random() < 0.9 else "zv-missing"
            start = start[:-1] + f' referredFragment="{fragment}">'
        return start + match.group(0)[len(match.group(1)):].replace(code, chosen)

    renamed = entities = delivered = 0
    for path, text in texts.items():
        text = re.sub(r"(<(dm|pm)Ref\b[^>]*>)\s*<(?:dm|pm)RefIdent>\s*(<(?:dm|pm)Code [^>]*>)",
                      retarget, text)
        used = sorted(set(re.findall(r'infoEntityIdent="([^"]+)"', text)))
        if used and "<!DOCTYPE" not in text:
            root = re.search(r"<(dmodule|pm)[\s>]", text).group(1)
            subset = '<!NOTATION cgm SYSTEM "cgm">\n' + "".join(
                f'<!ENTITY {e} SYSTEM "{e}.CGM" NDATA cgm>\n' for e in used)
            text = re.sub(r"^(<\?xml[^>]*\?>\n)", lambda m: f"{m.group(1)}<!DOCTYPE {root} [\n"
                          f"{subset}]>\n", text, count=1)
            for e in used:
                entities += 1
                if rng.random() < 0.9:
                    where = args.docs if rng.random() < 0.5 else args.library
                    (where / f"{e}.CGM").write_bytes(b"BEGMF")
                    delivered += 1
        name = own_name(text)
        target = path
        if name and rng.random() < 0.9 and not path.name.startswith(("bad-", "err-")):
            target = args.docs / name
            renamed += 1
        path.unlink()
        target.write_text(text, encoding="utf-8")
        if rng.random() < 0.05:
            (args.library / target.name).write_text(text, encoding="utf-8")
    print(f"{len(texts)} documents, {renamed} named after their identification; "
          f"{entities} illustration entities, {delivered} files delivered")


if __name__ == "__main__":
    main()
