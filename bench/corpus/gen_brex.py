#!/usr/bin/env python3
"""Writes the business-rules benchmark: the realistic schema set and documents of
gen_schema_set.py, each document naming one BREX in its status, and that BREX with about 260
object paths of the shapes project rule sets use.

    gen_brex.py OUT_DIR [--documents N] [--rules N] [--seed S]

OUT_DIR/docs receives the schemas and documents (the schemas' status types accept brexDmRef),
OUT_DIR/rules the BREX. The rules: about 60 % forbid what they select (allowedObjectFlag 0),
about 40 % only restrict values (flag 2): descendant paths with predicates on the elements and
attributes the schemas declare, value lists of 50 and more single values, ranges and patterns.
"""
import argparse
import pathlib
import random
import re
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import gen_schema_set  # noqa: E402

CODE = dict(modelIdentCode="ZVBENCH", systemDiffCode="A", systemCode="00", subSystemCode="0",
            subSubSystemCode="0", assyCode="00", disassyCode="00", disassyCodeVariant="A",
            infoCode="022", infoCodeVariant="A", itemLocationCode="D")
BREX_NAME = "DMC-ZVBENCH-A-00-00-00-00A-022A-D_001-00_RU-RU.XML"
DM_CODE = "<dmCode " + " ".join(f'{k}="{v}"' for k, v in CODE.items()) + "/>"
BREX_REF = f"<brexDmRef><dmRef><dmRefIdent>{DM_CODE}</dmRefIdent></dmRef></brexDmRef>"
# A status accepts the reference before its quality assurance, as real status types do.
BREX_DECL = ('<xs:element name="brexDmRef" minOccurs="0"><xs:complexType><xs:sequence>'
             '<xs:any processContents="skip" minOccurs="0" maxOccurs="unbounded"/>'
             '</xs:sequence></xs:complexType></xs:element>')


def add_reference_to_schemas(docs):
    for schema in docs.glob("*.xsd"):
        text = schema.read_text(encoding="utf-8")
        changed = re.sub(r'(<xs:complexType name="(?:dm|pm)StatusElemType">.*?)'
                         r'(<xs:element ref="qualityAssurance"/>)',
                         lambda m: m.group(1) + BREX_DECL + m.group(2), text, flags=re.S)
        schema.write_text(changed, encoding="utf-8")


def add_reference_to_documents(docs):
    for doc in docs.glob("*.xml"):
        text = doc.read_text(encoding="utf-8")
        status = max(text.find("<dmStatus"), text.find("<pmStatus"))
        at = text.find("<qualityAssurance", status)
        if status >= 0 and at >= 0:
            doc.write_text(text[:at] + BREX_REF + text[at:], encoding="utf-8")


def vocabulary(docs):
    """Element and attribute names the documents use, and values seen for each attribute."""
    elements, values = set(), {}
    for doc in sorted(docs.glob("*.xml")):
        text = doc.read_text(encoding="utf-8")
        elements.update(re.findall(r"<([A-Za-z][A-Za-z0-9]*)[\s/>]", text))
        for name, value in re.findall(r'\s([A-Za-z][A-Za-z0-9]*)="([^"]*)"', text):
            values.setdefault(name, set()).add(value)
    values.pop("noNamespaceSchemaLocation", None)
    return sorted(elements), {k: sorted(v) for k, v in values.items()}


def rule(n, path, flag, use, values=""):
    severity = f' brSeverityLevel="sl0{n % 3 + 1}"' if n % 4 == 0 else ""
    path = path.replace("&", "&amp;").replace("<", "&lt;")
    return (f'<structureObjectRule{severity}><brDecisionRef brDecisionIdentNumber="BREX-ZV-{n:04d}"/>'
            f'<objectPath allowedObjectFlag="{flag}">{path}</objectPath>'
            f"<objectUse>{use}</objectUse>{values}</structureObjectRule>\n")


def single_values(allowed):
    return "".join(f'<objectValue valueForm="single" valueAllowed="{v}"/>' for v in allowed)


def rules(elements, values, count, rng):
    out = []
    attributes = sorted(values)
    forbidden = int(count * 0.6)
    shapes0 = [
        lambda a, b, at: f"//{a}[@changeType='delete']/{b}",
        lambda a, b, at: f"//{a}//{b}[not(@{at})][ancestor::content]",
        lambda a, b, at: f"//{a}[count({b}) > 40]",
        lambda a, b, at: f"//{a}[@{at} = 'zv-{rng.randint(0, 99)}']",
        lambda a, b, at: f"//content//{a}[following-sibling::{b}][@{at}]",
        lambda a, b, at: f"//{a}[string-length(normalize-space(.)) = 0 and not(*)]/@{at}",
        lambda a, b, at: f"//{a}[contains(., 'запрещено{rng.randint(0, 9)}')]",
        lambda a, b, at: f"//*[@{at} and self::{a}]/{b}[@xlink:href]",
    ]
    for n in range(count):
        a, b = rng.choice(elements), rng.choice(elements)
        at = rng.choice(attributes)
        if n < forbidden:
            path = rng.choice(shapes0)(a, b, at)
            out.append(rule(n, path, 0, f"Объект {a} в таком виде не допускается проектом"))
            continue
        kind = n % 3
        if kind == 0:
            # A few values the documents use are left out: a project's documents break some
            # rules.
            seen = [v for v in values[at] if rng.random() > 0.03]
            allowed = seen + [f"{at}-{i:02d}" for i in range(max(0, 55 - len(seen)))]
            out.append(rule(n, f"//{rng.choice(['', 'content//'])}*/@{at}", 2,
                            f"Допустимые значения {at}", single_values(allowed)))
        elif kind == 1:
            out.append(rule(n, f"//{a}/@{at} | //{b}[@{at}]/@{at}", 2,
                            f"Значения {at} в пределах проекта",
                            '<objectValue valueForm="range" valueAllowed="0~999|A~Z|a~z|'
                            'add|delete|modify|ru|RU|01~05"/>'))
        else:
            out.append(rule(n, f"//*/@{at}", 2, f"Запись значения {at}",
                            '<objectValue valueForm="pattern" valueAllowed="[\\p{L}\\p{N}_\\-\\. ]{0,80}"/>'))
    return "".join(out)


def brex(rule_text):
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<dmodule xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:noNamespaceSchemaLocation="brex.xsd">
<identAndStatusSection><dmAddress><dmIdent>{DM_CODE}<language languageIsoCode="ru" countryIsoCode="RU"/>
<issueInfo issueNumber="001" inWork="00"/></dmIdent></dmAddress>
<dmStatus issueType="new"><security securityClassification="01"/>{BREX_REF}</dmStatus></identAndStatusSection>
<content><brex><contextRules><structureObjectRuleGroup>
{rule_text}</structureObjectRuleGroup>
<notationRuleList><notationRule><notationName allowedNotationFlag="1">cgm</notationName></notationRule>
<notationRule><notationName allowedNotationFlag="1">png</notationName></notationRule></notationRuleList>
</contextRules></brex></content>
</dmodule>
"""


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out", type=pathlib.Path)
    parser.add_argument("--documents", type=int, default=432)
    parser.add_argument("--rules", type=int, default=260)
    parser.add_argument("--seed", type=int, default=gen_schema_set.DEFAULT_SEED)
    args = parser.parse_args()
    docs, rules_dir = args.out / "docs", args.out / "rules"
    gen_schema_set.generate(docs, args.documents, args.seed)
    add_reference_to_schemas(docs)
    add_reference_to_documents(docs)
    elements, values = vocabulary(docs)
    rules_dir.mkdir(parents=True, exist_ok=True)
    text = rules(elements, values, args.rules, random.Random(args.seed))
    (rules_dir / BREX_NAME).write_text(brex(text), encoding="utf-8")
    forbidding = text.count('allowedObjectFlag="0"')
    singles = text.count('valueForm="single"')
    print(f"{len(list(docs.glob('*.xml')))} documents in {docs}; {text.count('<objectPath')} "
          f"rules ({forbidding} forbidding, {singles} single values) in {rules_dir / BREX_NAME}")


if __name__ == "__main__":
    main()
