#!/usr/bin/env python3
"""Writes a benchmark corpus: documents of several module types and sizes from the bundled
schema set, some of them invalid or not well-formed, in one folder together with a copy of
the schemas (so that every tool finds a document's schema beside it, offline).

    gen_corpus.py OUT_DIR [COUNT] [--small]
"""
import pathlib
import random
import re
import shutil
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]

IDENT = """  <identAndStatusSection>
    <dmAddress>
      <dmIdent>
        <dmCode modelIdentCode="ZVBENCH" systemDiffCode="A" systemCode="{sys:02d}" subSystemCode="1"
                subSubSystemCode="0" assyCode="00" disassyCode="00" disassyCodeVariant="A"
                infoCode="{info}" infoCodeVariant="A" itemLocationCode="{loc}"/>
        <language languageIsoCode="ru" countryIsoCode="RU"/>
        <issueInfo issueNumber="001" inWork="00"/>
      </dmIdent>
      <dmAddressItems>
        <issueDate year="2026" month="12" day="16"/>
        <dmTitle><techName>Изделие {n}</techName><infoName>Описание</infoName></dmTitle>
      </dmAddressItems>
    </dmAddress>
    <dmStatus issueType="{issue}">
      <security securityClassification="01"/>
      <qualityAssurance><unverified/></qualityAssurance>
    </dmStatus>
  </identAndStatusSection>
"""

PARA = "Система обеспечивает работу изделия в заданных условиях эксплуатации; пункт {i}."


def descript(reps):
    paras = "".join(f"        <levelledPara><title>Раздел {i}</title><para>{PARA.format(i=i)}</para>"
                    f"<para>Дополнение <emphasis>{i}</emphasis>.</para></levelledPara>\n"
                    for i in range(reps))
    return f"    <description>\n{paras}    </description>\n"


def proced(reps):
    steps = "".join(f"        <proceduralStep><para>Шаг {i}. {PARA.format(i=i)}</para></proceduralStep>\n"
                    for i in range(reps))
    return (f"    <procedure><preliminaryRqmts><para>Подготовка.</para></preliminaryRqmts>\n"
            f"      <mainProcedure>\n{steps}      </mainProcedure>\n    </procedure>\n")


def ipd(reps):
    items = "".join(f"      <catalogSeqNumber figureNumber=\"01\" item=\"{i:03d}\">"
                    f"<itemSeqNumber itemSeqNumberValue=\"00A\"><quantityPerNextHigherAssy>{i % 9 + 1}"
                    f"</quantityPerNextHigherAssy><partRef partNumberValue=\"ZV-{i:05d}\" "
                    f"manufacturerCodeValue=\"Z0001\"/><descrForPart>Деталь {i}</descrForPart>"
                    f"</itemSeqNumber></catalogSeqNumber>\n" for i in range(reps))
    return f"    <illustratedPartsCatalog>\n{items}    </illustratedPartsCatalog>\n"


def wrngdata(reps):
    specs = "".join(f"      <warningSpec warningIdentNumber=\"W{i:04d}\" warningType=\"warning\">"
                    f"<warningAndCautionPara>{PARA.format(i=i)}</warningAndCautionPara></warningSpec>\n"
                    for i in range(reps))
    return f"    <warningRepository>\n{specs}    </warningRepository>\n"


DM_TYPES = {"descript": (descript, "040"), "proced": (proced, "520"), "ipd": (ipd, "941"),
            "wrngdata": (wrngdata, "00F")}

DMREF = ("<dmRef><dmRefIdent><dmCode modelIdentCode=\"ZVBENCH\" systemDiffCode=\"A\" systemCode=\"21\" "
         "subSystemCode=\"1\" subSubSystemCode=\"0\" assyCode=\"00\" disassyCode=\"00\" "
         "disassyCodeVariant=\"A\" infoCode=\"040\" infoCodeVariant=\"A\" itemLocationCode=\"A\"/>"
         "</dmRefIdent></dmRef>")


def pm(n, reps):
    entries = "".join(f"    <pmEntry><pmEntryTitle>Глава {i}</pmEntryTitle>{DMREF}{DMREF}</pmEntry>\n"
                      for i in range(reps))
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<pm xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:noNamespaceSchemaLocation="pm.xsd">
  <identAndStatusSection>
    <pmAddress>
      <pmIdent><pmCode modelIdentCode="ZVBENCH" pmIssuer="Z0001" pmNumber="{n:05d}" pmVolume="00"/>
        <language languageIsoCode="ru" countryIsoCode="RU"/><issueInfo issueNumber="001" inWork="00"/></pmIdent>
      <pmAddressItems><issueDate year="2026" month="12" day="16"/><pmTitle>Публикация {n}</pmTitle></pmAddressItems>
    </pmAddress>
    <pmStatus issueType="new"><security securityClassification="01"/><qualityAssurance><unverified/></qualityAssurance></pmStatus>
  </identAndStatusSection>
  <content>
{entries}  </content>
</pm>
"""


def document(n, rng, small):
    # Sizes from about 2 KB to about 500 KB, most of them small, as in a real CSDB.
    reps = 1 if small else rng.choice([1, 2, 4, 8, 16, 40, 120, 400, 900])
    if n % 10 == 9:
        return pm(n, reps)
    kind = list(DM_TYPES)[n % len(DM_TYPES)]
    build, info = DM_TYPES[kind]
    issue = "draft" if n % 13 == 5 else "new"  # some documents break an enumeration
    loc = "Z" if n % 17 == 3 else "A"
    text = (f'<?xml version="1.0" encoding="UTF-8"?>\n'
            f'<dmodule xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" '
            f'xsi:noNamespaceSchemaLocation="{kind}.xsd">\n'
            + IDENT.format(sys=n % 100, info=info, loc=loc, n=n, issue=issue)
            + "  <content>\n" + build(reps) + "  </content>\n</dmodule>\n")
    if n % 50 == 7:
        text = text.replace("</content>", "", 1)  # not well-formed
    return text


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    small = "--small" in sys.argv
    out = pathlib.Path(args[0])
    count = int(args[1]) if len(args) > 1 else 600
    out.mkdir(parents=True, exist_ok=True)
    for schema in (ROOT / "data_schemas").glob("*.xsd"):
        text = schema.read_text(encoding="utf-8")
        # Every tool reads the xml namespace schema from the folder, never from the network.
        text = re.sub(r'schemaLocation="http://www\.w3\.org/2001/xml\.xsd"',
                      'schemaLocation="xml.xsd"', text)
        (out / schema.name).write_text(text, encoding="utf-8")
    shutil.copy(ROOT / "validation" / "resources" / "xml.xsd", out / "xml.xsd")
    rng = random.Random(2621)
    for n in range(count):
        (out / f"DMC-ZVBENCH-{n:05d}.xml").write_text(document(n, rng, small), encoding="utf-8")


if __name__ == "__main__":
    main()
