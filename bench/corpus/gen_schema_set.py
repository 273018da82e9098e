#!/usr/bin/env python3
"""Writes a schema set of realistic size and documents spread over it, for the benchmarks.

    gen_schema_set.py OUT_DIR [--documents N] [--seed S] [--verify]

OUT_DIR receives 19 flat no-namespace schemas of 250-400 KB with about a thousand element
declarations each (18 data module schemas, root dmodule, and one publication module schema,
root pm), the small xlink.xsd and rdf.xsd they import, an xml.xsd with an XML catalog that maps
the W3C address of the xml namespace schema to it (for xmllint; zorvane answers that address
from its own copy), and N documents: about half on one schema, the rest a long tail over the
others. Most documents conform; a few carry schema errors (named err-*) and three are not
well-formed (named bad-*). The same seed gives the same files.

With --verify it checks the set with xmllint through the catalog and without network: every
conforming document must pass, every other one must fail.
"""
import argparse
import collections
import os
import pathlib
import random
import re
import subprocess
import sys
import time

DEFAULT_SEED = 2621

XS = "http://www.w3.org/2001/XMLSchema"
XML_SCHEMA_URL = "http://www.w3.org/2001/xml.xsd"

# Data module schemas, in falling order of how many documents use them; pm is the publication
# module schema.
SCHEMAS = ["descript", "proced", "fault", "ipd", "pm", "crew", "schedul", "wrngdata",
           "comrep", "brex", "container", "frontmatter", "learning", "checklist", "sb",
           "appliccrossreftable", "condcrossreftable", "prdcrossreftable", "scocontent"]

# Shares of the documents: about half on descript, then a long tail down to single documents.
SHARES = [0.50, 0.13, 0.075, 0.055, 0.04, 0.03, 0.025, 0.02, 0.017, 0.014, 0.012, 0.01,
          0.008, 0.007, 0.006, 0.005, 0.004, 0.003, 0.002]

WORDS = ("изделие система блок узел агрегат клапан насос фильтр датчик привод трубопровод "
         "соединение крепление панель корпус крышка проверка замена установка снятие очистка "
         "смазка регулировка давление температура напряжение сигнал работа режим условие "
         "эксплуатация обслуживание ремонт контроль измерение значение допуск предел инструмент "
         "оборудование материал деталь комплект руководство раздел перечень таблица рисунок "
         "указание предупреждение внимание выполнить убедиться отсутствие наличие исправность "
         "положение затяжка момент зазор уровень жидкость топливо масло воздух электрический "
         "гидравлический механический основной резервный верхний нижний левый правый").split()

# Name parts of generated elements: a real family names its elements after the things they hold.
HEADS = ("tool part spare supply step task check test fault repair access panel zone wire "
         "fluid power engine crew time cost skill safety limit range item drawing sheet source "
         "target action condition result measure setting signal sensor valve pump filter "
         "harness circuit lamp switch relay cable frame door seal bolt torque pressure flow "
         "level store battery fuel oil air heat cool duct mount brake wheel gear").split()
TAILS = ("Ref Kind Group List Item Entry Descr Info Value Set Block Para Note Record Detail "
         "Limit Range Status Code Title Data Table Row Alt Req Reqs Check Result Ident Location "
         "Position Reason Remark Step Figure Quantity Unit Type Mark Number Name Text Condition "
         "Source Target").split()


IDENT_ELEMENTS = set("""identAndStatusSection content dmAddress dmIdent dmCode language issueInfo
    dmAddressItems issueDate dmTitle techName infoName dmStatus security qualityAssurance
    unverified responsiblePartnerCompany originator remarks pmAddress pmIdent pmCode
    pmAddressItems pmTitle pmStatus""".split())


# The shape of a schema. Type chains cost Xerces the most to load and plain elements the least;
# these counts give about a thousand element declarations and a load of 15-30 ms per schema.
COMMON_CHAINS = 2  # block element chains shared by every schema
OWN_CHAINS = (2, 3)  # chains of each schema's own content; every other base is restricted
PLAIN_ELEMENTS = (760, 880)  # text and code elements of each schema's own
COMPLEX_LEAVES = 0.05  # share of those that carry attributes
BLOCK_CHAINS = 0.25  # share of own chains whose base type also holds any block
OWN_GROUP = 12  # own elements offered in each repeated unit
SIZE_KB = (255, 395)  # comments on declarations bring each schema to a size in this range


# --- The schema model -----------------------------------------------------------------------

class Elem:
    """An element particle: a reference to a global element, or a local declaration."""

    def __init__(self, name, type_name=None, lo=1, hi=1, local=False):
        self.name, self.type, self.lo, self.hi, self.local = name, type_name, lo, hi, local


class Group:
    """A sequence or choice particle; ref names a model group instead of listing items."""

    def __init__(self, kind, items=(), lo=1, hi=1, ref=None):
        self.kind, self.items, self.lo, self.hi, self.ref = kind, list(items), lo, hi, ref


class Attr:
    def __init__(self, name, type_name, required=False, ref=False):
        self.name, self.type, self.required, self.ref = name, type_name, required, ref


class Complex:
    def __init__(self, name, particle=None, attrs=(), groups=(), base=None, derivation=None,
                 mixed=False, simple=None):
        self.name, self.particle, self.base, self.derivation = name, particle, base, derivation
        self.attrs, self.attr_groups = list(attrs), list(groups)
        self.mixed, self.simple = mixed, simple


class Simple:
    """A simple type with a pattern made of (characters, least, most) pieces or literals,
    or with an enumeration."""

    def __init__(self, name, base="xs:string", pieces=None, values=None, lengths=None):
        self.name, self.base, self.pieces, self.values, self.lengths = (
            name, base, pieces, values, lengths)

    def pattern(self):
        out = []
        for piece in self.pieces:
            if isinstance(piece, str):
                out.append(re.escape(piece).replace("\\-", "-"))
            else:
                chars, lo, hi = piece
                out.append(f"[{chars}]" + (f"{{{lo}}}" if lo == hi else f"{{{lo},{hi}}}"))
        return "".join(out)


class Schema:
    def __init__(self, name, root):
        self.name, self.root = name, root
        self.simple, self.complex, self.attr_groups, self.groups = {}, {}, {}, {}
        self.elements = {}  # global element name -> type name
        self.bulk = None  # the element that is repeated to make a document as large as asked
        self.effective = {}  # complex type name -> (content model, attributes), bases included


CHARSETS = {"A-Z": "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "0-9": "0123456789",
            "A-Z0-9": "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", "a-z": "abcdefghijklmnopqrstuvwxyz"}


def effective(schema, type_name):
    """The content model and attributes of a complex type with those of its bases."""
    memo = schema.effective
    if type_name not in memo:
        t = schema.complex[type_name]
        if t.derivation == "extension":
            base = effective(schema, t.base)[0]
            p = Group("sequence", [base, t.particle]) if base and t.particle else (
                base or t.particle)
        else:
            p = t.particle
        attrs = list(t.attrs) + [a for g in t.attr_groups for a in schema.attr_groups[g]]
        if t.base:
            attrs = effective(schema, t.base)[1] + attrs
        memo[type_name] = (p, attrs)
    return memo[type_name]


def min_size(schema, name, type_name=None):
    """How many elements the smallest instance of a global element has."""
    type_name = type_name or schema.elements[name]
    if type_name not in schema.complex:
        return 1

    def least(p):
        if p is None or p.lo == 0:
            return 0
        if isinstance(p, Elem):
            return p.lo * min_size(schema, p.name, p.type if p.local else None)
        items = schema.groups[p.ref].items if p.ref else p.items
        kind = schema.groups[p.ref].kind if p.ref else p.kind
        sizes = [least(i) for i in items]
        return p.lo * (sum(sizes) if kind == "sequence" else min(sizes))

    return 1 + least(effective(schema, type_name)[0])


# --- Building a schema ------------------------------------------------------------------------

class Builder:
    """Builds one schema: a part common to the family, then a part of its own."""

    def __init__(self, schema, rng):
        self.s, self.rng = schema, rng
        self.used = set()

    def fresh_name(self):
        while True:
            rng = self.rng
            name = rng.choice(HEADS) + rng.choice(TAILS)
            if rng.random() < 0.35:
                name = rng.choice(HEADS) + rng.choice(TAILS) + rng.choice(TAILS)
            if name not in self.used:
                self.used.add(name)
                return name

    def claim(self, name):
        self.used.add(name)
        return name

    # Simple types: codes with patterns and enumerations, as identification attributes use.
    def simple_types(self):
        s, rng = self.s, self.rng
        fixed = [
            Simple("modelIdentCodeType", pieces=[("A-Z0-9", 2, 14)]),
            Simple("systemDiffCodeType", pieces=[("A-Z0-9", 1, 4)]),
            Simple("systemCodeType", pieces=[("A-Z0-9", 2, 3)]),
            Simple("oneCodeType", pieces=[("A-Z0-9", 1, 1)]),
            Simple("assyCodeType", pieces=[("A-Z0-9", 2, 4)]),
            Simple("infoCodeType", pieces=[("A-Z0-9", 3, 3)]),
            Simple("itemLocationCodeType", values=["A", "B", "C", "D", "T"]),
            Simple("languageIsoCodeType", pieces=[("a-z", 2, 3)]),
            Simple("countryIsoCodeType", pieces=[("A-Z", 2, 2)]),
            Simple("issueNumberType", pieces=[("0-9", 3, 3)]),
            Simple("inWorkType", pieces=[("0-9", 2, 2)]),
            Simple("yearType", pieces=[("0-9", 4, 4)]),
            Simple("monthType", pieces=["1", ("0-2", 1, 1)]),
            Simple("dayType", pieces=["1", ("0-9", 1, 1)]),
            Simple("securityClassificationType", pieces=["0", ("1-5", 1, 1)]),
            Simple("enterpriseCodeType", pieces=[("A-Z0-9", 5, 5)]),
            Simple("pmIssuerType", pieces=[("A-Z0-9", 5, 5)]),
            Simple("pmNumberType", pieces=[("A-Z0-9", 5, 5)]),
            Simple("pmVolumeType", pieces=[("0-9", 2, 2)]),
            Simple("issueTypeType", base="xs:token",
                   values=["new", "changed", "deleted", "revised", "status", "rinstate-changed",
                           "rinstate-revised", "rinstate-status"]),
            Simple("changeTypeType", base="xs:token", values=["add", "delete", "modify"]),
            Simple("yesNoType", base="xs:token", values=["0", "1"]),
            Simple("skillLevelCodeType", base="xs:token",
                   values=["sk01", "sk02", "sk03", "sk04"]),
            Simple("idType", base="xs:ID"),
            Simple("nameType", base="xs:string", lengths=(1, 80)),
        ]
        CHARSETS.update({"0-2": "012", "1-5": "12345"})
        for t in fixed:
            s.simple[t.name] = t
        for _ in range(30):
            name = self.fresh_name() + "Type"
            if rng.random() < 0.5:
                values = sorted({rng.choice(HEADS) + str(rng.randint(1, 99))
                                 for _ in range(rng.randint(3, 18))})
                s.simple[name] = Simple(name, base="xs:token", values=values)
            else:
                pieces = [(rng.choice(["A-Z", "0-9", "A-Z0-9"]), 1, rng.randint(1, 4))]
                for _ in range(rng.randint(0, 3)):
                    pieces.append(rng.choice(["-", ".", "/"]))
                    lo = rng.randint(1, 3)
                    pieces.append((rng.choice(["A-Z", "0-9", "A-Z0-9", "a-z"]), lo,
                                   lo + rng.randint(0, 3)))
                s.simple[name] = Simple(name, pieces=pieces)

    def value_types(self):
        return [n for n in self.s.simple if n not in ("idType",)]

    # Attribute groups, each with attributes of its own names.
    def attribute_groups(self):
        s, rng = self.s, self.rng
        s.attr_groups["idAttGroup"] = [Attr("id", "idType")]
        s.attr_groups["changeAttGroup"] = [Attr("changeType", "changeTypeType"),
                                           Attr("changeMark", "yesNoType"),
                                           Attr("reasonForUpdateRefIds", "xs:NMTOKENS")]
        s.attr_groups["securityAttGroup"] = [Attr("securityClassification",
                                                  "securityClassificationType"),
                                             Attr("commercialClassification", "nameType"),
                                             Attr("caveat", "nameType")]
        s.attr_groups["authorityAttGroup"] = [Attr("authorityName", "nameType"),
                                              Attr("authorityDocument", "nameType")]
        s.attr_groups["xlinkAttGroup"] = [Attr("xlink:href", None, ref=True),
                                          Attr("xlink:type", None, ref=True),
                                          Attr("xlink:title", None, ref=True),
                                          Attr("xlink:show", None, ref=True),
                                          Attr("xlink:actuate", None, ref=True)]
        s.attr_groups["applicRefAttGroup"] = [Attr("applicRefId", "xs:NCName")]
        attr_names = set()
        for _ in range(24):
            group = []
            for _ in range(rng.randint(2, 5)):
                name = rng.choice(HEADS) + rng.choice(TAILS) + "Attr" + str(len(attr_names))
                attr_names.add(name)
                group.append(Attr(name, rng.choice(self.value_types())))
            s.attr_groups[self.fresh_name() + "AttGroup"] = group

    def attrs_of_groups(self, groups):
        return {a.name for g in groups for a in self.s.attr_groups[g]}

    def pick_attr_groups(self, taken, most):
        """Attribute groups whose attributes are not yet on the type."""
        chosen = []
        names = list(self.s.attr_groups)
        for _ in range(most):
            g = self.rng.choice(names)
            if g in chosen or self.attrs_of_groups([g]) & taken:
                continue
            chosen.append(g)
            taken |= self.attrs_of_groups([g])
        return chosen

    def leaf(self, name=None):
        """A global element holding text, a code, or only attributes; returns its name."""
        s, rng = self.s, self.rng
        name = name or self.fresh_name()
        kind = rng.random()
        simple = 1 - COMPLEX_LEAVES
        if kind < simple * 0.6:
            s.elements[name] = "xs:string"
        elif kind < simple:
            s.elements[name] = rng.choice(self.value_types())
        else:
            t = Complex(name + "ElemType", groups=self.pick_attr_groups(set(), 2))
            if kind < simple + COMPLEX_LEAVES * 0.6:
                t.simple = rng.choice(["xs:string", "nameType"])
            else:
                t.attrs = [Attr("value" + str(i), rng.choice(self.value_types()),
                                required=rng.random() < 0.5) for i in range(rng.randint(1, 3))]
            s.complex[t.name] = t
            s.elements[name] = t.name
        return name

    def element(self, name, type_name):
        self.s.elements[self.claim(name)] = type_name
        return name

    def sequence(self, pool, count, taken, optional=0.75):
        """A sequence of element references drawn from pool, none already in the content model."""
        rng = self.rng
        items = []
        for _ in range(count * 3):
            if len(items) == count:
                break
            name = rng.choice(pool)
            if name in taken:
                continue
            taken.add(name)
            lo = 0 if rng.random() < optional or min_size(self.s, name) > 3 else 1
            hi = rng.choice([1, 1, 1, 2, 5, "unbounded"])
            items.append(Elem(name, lo=lo, hi=hi))
        return items

    def chain(self, stem, pool, depth, restrict, extra_groups=()):
        """A chain of complex types, each extending the one before with a few more elements;
        returns the type names from base to the most derived."""
        s, rng = self.s, self.rng
        taken_elems = set()
        for g in extra_groups:
            taken_elems |= set(self.group_members(g))
        taken_attrs = {"id"}
        base = Complex(stem + "BaseType", groups=["idAttGroup"] + self.pick_attr_groups(
            taken_attrs, 2))
        items = self.sequence(pool, rng.randint(2, 4), taken_elems)
        items += [Group("sequence", lo=0, hi="unbounded", ref=g) for g in extra_groups]
        base.particle = Group("sequence", items)
        s.complex[base.name] = base
        names = [base.name]
        if restrict:
            # Keeps the required particles and every other optional one, with a bounded count.
            kept = []
            for i, p in enumerate(items):
                if p.lo > 0 or i % 2 == 0:
                    kept.append(Elem(p.name, lo=p.lo, hi=p.hi if p.hi in (1, 2) else 3)
                                if isinstance(p, Elem) else p)
            r = Complex(stem + "RestrictedType", Group("sequence", kept), base=base.name,
                        derivation="restriction")
            s.complex[r.name] = r
            names.append(r.name)
        for level in range(depth):
            own = []
            for _ in range(rng.randint(1, 2)):
                new = self.leaf() if rng.random() < 0.6 else None
                if new:
                    taken_elems.add(new)
                    own.append(Elem(new, lo=0 if rng.random() < 0.8 else 1))
            own += self.sequence(pool, rng.randint(1, 3), taken_elems)
            if rng.random() < 0.3:
                local = self.fresh_name()
                taken_elems.add(local)
                own.append(Elem(local, rng.choice(["xs:string", "nameType"]), lo=0, local=True))
            t = Complex(f"{stem}Level{level + 1}Type", Group("sequence", own), base=names[-1],
                        derivation="extension",
                        groups=self.pick_attr_groups(taken_attrs, 1) if level % 2 else [])
            s.complex[t.name] = t
            names.append(t.name)
        return names

    def pool(self):
        """Elements that generated content may hold: all but identification and status."""
        return [n for n in self.s.elements if n not in IDENT_ELEMENTS]

    def group_members(self, group):
        return [e.name for e in self.s.groups[group].items]

    def common(self):
        """Identification and status, paragraphs and blocks: the same in every schema."""
        s, rng = self.s, self.rng
        for name in ("dmodule pm identAndStatusSection content dmAddress dmIdent dmCode language "
                     "issueInfo dmAddressItems issueDate dmTitle techName infoName dmStatus "
                     "security qualityAssurance unverified responsiblePartnerCompany "
                     "originator enterpriseName remarks simplePara pmAddress pmIdent pmCode "
                     "pmAddressItems pmTitle pmStatus para emphasis subScript superScript "
                     "internalRef dmRef dmRefIdent acronym acronymTerm acronymDefinition "
                     "title note notePara warning caution warningAndCautionPara "
                     "attentionRandomList attentionListItemPara levelledPara figure graphic "
                     "randomList listItem sequentialList definitionList definitionListItem listItemTerm "
                     "listItemDefinition refs pmRef pmRefIdent pmEntry pmEntryTitle "
                     "applic displayText").split():
            self.claim(name)
        dm_code = Complex("dmCodeElemType", attrs=[
            Attr("modelIdentCode", "modelIdentCodeType", True),
            Attr("systemDiffCode", "systemDiffCodeType", True),
            Attr("systemCode", "systemCodeType", True),
            Attr("subSystemCode", "oneCodeType", True),
            Attr("subSubSystemCode", "oneCodeType", True),
            Attr("assyCode", "assyCodeType", True),
            Attr("disassyCode", "inWorkType", True),
            Attr("disassyCodeVariant", "systemDiffCodeType", True),
            Attr("infoCode", "infoCodeType", True),
            Attr("infoCodeVariant", "oneCodeType", True),
            Attr("itemLocationCode", "itemLocationCodeType", True)])
        language = Complex("languageElemType", attrs=[
            Attr("languageIsoCode", "languageIsoCodeType", True),
            Attr("countryIsoCode", "countryIsoCodeType", True)])
        issue_info = Complex("issueInfoElemType", attrs=[
            Attr("issueNumber", "issueNumberType", True), Attr("inWork", "inWorkType", True)])
        issue_date = Complex("issueDateElemType", attrs=[
            Attr("year", "yearType", True), Attr("month", "monthType", True),
            Attr("day", "dayType", True)])
        security = Complex("securityElemType", attrs=[
            Attr("securityClassification", "securityClassificationType", True)])
        pm_code = Complex("pmCodeElemType", attrs=[
            Attr("modelIdentCode", "modelIdentCodeType", True),
            Attr("pmIssuer", "pmIssuerType", True), Attr("pmNumber", "pmNumberType", True),
            Attr("pmVolume", "pmVolumeType", True)])
        for t in (dm_code, language, issue_info, issue_date, security, pm_code):
            s.complex[t.name] = t
        for name, t in (("dmCode", dm_code), ("language", language), ("issueInfo", issue_info),
                        ("issueDate", issue_date), ("security", security), ("pmCode", pm_code)):
            s.elements[name] = t.name
        for name in ("techName", "infoName", "pmTitle", "enterpriseName", "acronymTerm",
                     "pmEntryTitle"):
            s.elements[name] = "xs:string"
        s.complex["emptyElemType"] = Complex("emptyElemType")
        s.elements["unverified"] = "emptyElemType"

        def seq(name, items, **kw):
            t = Complex(name + "ElemType", Group("sequence", items), **kw)
            s.complex[t.name] = t
            s.elements[name] = t.name

        # Mixed inline content: a paragraph holds text and a large choice of inline elements.
        inline = [self.leaf() for _ in range(24)]
        for name in ("subScript", "superScript", "acronymDefinition", "displayText"):
            s.elements[name] = "xs:string"
        seq("dmRefIdent", [Elem("dmCode"), Elem("issueInfo", lo=0), Elem("language", lo=0)])
        seq("dmRef", [Elem("dmRefIdent")], groups=["xlinkAttGroup", "idAttGroup"])
        seq("pmRefIdent", [Elem("pmCode"), Elem("issueInfo", lo=0), Elem("language", lo=0)])
        seq("pmRef", [Elem("pmRefIdent")], groups=["xlinkAttGroup", "idAttGroup"])
        seq("acronym", [Elem("acronymTerm"), Elem("acronymDefinition")],
            groups=["idAttGroup"])
        t = Complex("internalRefElemType", attrs=[Attr("internalRefId", "xs:NCName", True)])
        s.complex[t.name] = t
        s.elements["internalRef"] = t.name
        emphasis_items = [Elem(n, lo=0) for n in ("subScript", "superScript")]
        t = Complex("emphasisElemType", Group("choice", emphasis_items, lo=0, hi="unbounded"),
                    mixed=True, groups=["changeAttGroup"])
        s.complex[t.name] = t
        s.elements["emphasis"] = t.name
        s.groups["inlineGroup"] = Group("choice", [Elem(n) for n in (
            ["emphasis", "subScript", "superScript", "internalRef", "dmRef", "pmRef", "acronym"]
            + inline)])
        para = Complex("paraElemType", Group("choice", lo=0, hi="unbounded", ref="inlineGroup"),
                       mixed=True, groups=["idAttGroup", "changeAttGroup", "securityAttGroup",
                                           "applicRefAttGroup"])
        s.complex[para.name] = para
        for name in ("para", "notePara", "warningAndCautionPara", "attentionListItemPara",
                     "simplePara", "listItemDefinition"):
            s.elements[name] = para.name
        s.elements["title"] = para.name
        s.elements["listItemTerm"] = para.name
        seq("remarks", [Elem("simplePara", hi="unbounded")])
        seq("applic", [Elem("displayText")], groups=["idAttGroup"])
        seq("responsiblePartnerCompany", [Elem("enterpriseName", lo=0)],
            attrs=[Attr("enterpriseCode", "enterpriseCodeType")])
        seq("originator", [Elem("enterpriseName", lo=0)],
            attrs=[Attr("enterpriseCode", "enterpriseCodeType")])
        t = Complex("qualityAssuranceElemType", Group("choice", [Elem("unverified")]))
        s.complex[t.name] = t
        s.elements["qualityAssurance"] = t.name

        # Identification and status of data modules and publication modules.
        seq("dmIdent", [Elem("dmCode"), Elem("language"), Elem("issueInfo")])
        seq("dmTitle", [Elem("techName"), Elem("infoName", lo=0)])
        seq("dmAddressItems", [Elem("issueDate"), Elem("dmTitle")])
        seq("dmAddress", [Elem("dmIdent"), Elem("dmAddressItems")])
        status = [Elem("security"), Elem("responsiblePartnerCompany", lo=0),
                  Elem("originator", lo=0), Elem("applic", lo=0), Elem("qualityAssurance"),
                  Elem("remarks", lo=0)]
        seq("dmStatus", status, attrs=[Attr("issueType", "issueTypeType", True)])
        seq("pmIdent", [Elem("pmCode"), Elem("language"), Elem("issueInfo")])
        seq("pmAddressItems", [Elem("issueDate"), Elem("pmTitle")])
        seq("pmAddress", [Elem("pmIdent"), Elem("pmAddressItems")])
        seq("pmStatus", status, attrs=[Attr("issueType", "issueTypeType", True)])

        # Attentions, lists and figures.
        for name in ("note", "warning", "caution"):
            para_name = "notePara" if name == "note" else "warningAndCautionPara"
            seq(name, [Elem(para_name, hi="unbounded")],
                groups=["idAttGroup", "changeAttGroup", "securityAttGroup"])
        seq("listItem", [Elem("para", hi="unbounded")], groups=["idAttGroup"])
        seq("randomList", [Elem("title", lo=0), Elem("listItem", hi="unbounded")],
            groups=["idAttGroup", "changeAttGroup"])
        s.elements["sequentialList"] = "randomListElemType"
        s.elements["attentionRandomList"] = "randomListElemType"
        seq("definitionListItem", [Elem("listItemTerm"), Elem("listItemDefinition")])
        seq("definitionList", [Elem("title", lo=0), Elem("definitionListItem", hi="unbounded")],
            groups=["idAttGroup"])
        t = Complex("graphicElemType", attrs=[Attr("infoEntityIdent", "xs:NCName", True)],
                    groups=["idAttGroup"])
        s.complex[t.name] = t
        s.elements["graphic"] = t.name
        seq("figure", [Elem("title"), Elem("graphic", hi="unbounded")],
            groups=["idAttGroup", "changeAttGroup"])
        blocks = ["para", "note", "warning", "caution", "randomList", "sequentialList",
                  "definitionList", "figure"]

        # Generated block elements: type chains 5-8 deep over the paragraph layer.
        for i in range(COMMON_CHAINS):
            stem = self.fresh_name()
            names = self.chain(stem, self.pool(), rng.randint(5, 8), restrict=i % 2 == 0)
            for type_name in names[-3:]:
                blocks.append(self.element(self.fresh_name(), type_name))
        s.groups["blockGroup"] = Group("choice", [Elem(n) for n in blocks])
        seq("refs", [Group("choice", [Elem("dmRef"), Elem("pmRef")], hi="unbounded")])
        return blocks

    def own_part(self):
        """The content of this schema: chains of its own over the common layer, under a body
        element whose repeated part makes the document as large as asked."""
        s, rng = self.s, self.rng
        for _ in range(rng.randint(*PLAIN_ELEMENTS)):
            self.leaf()
        own = []
        for i in range(rng.randint(*OWN_CHAINS)):
            names = self.chain(self.fresh_name(), self.pool(), rng.randint(5, 8),
                               restrict=i % 2 == 1,
                               extra_groups=["blockGroup"] if rng.random() < BLOCK_CHAINS else ())
            for type_name in names[-3:]:
                own.append(self.element(self.fresh_name(), type_name))
        s.groups["ownGroup"] = Group("choice", [Elem(n) for n in own[-OWN_GROUP:]])
        # The repeated unit nests itself, like levelled paragraphs do.
        unit = "levelledPara" if s.root == "dmodule" else "pmEntry"
        items = ([Elem("title", lo=0)] if unit == "levelledPara" else [Elem("pmEntryTitle", lo=0)])
        items += [Group("choice", lo=0, hi="unbounded", ref="blockGroup"),
                  Group("choice", lo=0, hi=3, ref="ownGroup"),
                  Elem(unit, lo=0, hi="unbounded")]
        if unit == "pmEntry":
            items.insert(1, Group("choice", [Elem("dmRef"), Elem("pmRef")], lo=0,
                                  hi="unbounded"))
        t = Complex(unit + "ElemType", Group("sequence", items),
                    groups=["idAttGroup", "changeAttGroup", "securityAttGroup"])
        s.complex[t.name] = t
        s.elements[unit] = t.name
        s.bulk = unit
        body = self.fresh_name() if unit == "levelledPara" else None
        content_items = [Elem("refs", lo=0)]
        if body:
            t = Complex(body + "ElemType", Group("sequence", [Elem(unit, hi="unbounded")]),
                        groups=["idAttGroup", "changeAttGroup"])
            s.complex[t.name] = t
            s.elements[body] = t.name
            content_items.append(Elem(body))
        else:
            content_items.append(Elem(unit, hi="unbounded"))
        t = Complex("contentElemType", Group("sequence", content_items), groups=["idAttGroup"])
        s.complex[t.name] = t
        s.elements["content"] = t.name
        address, status = ("dmAddress", "dmStatus") if s.root == "dmodule" else (
            "pmAddress", "pmStatus")
        t = Complex("identAndStatusSectionElemType",
                    Group("sequence", [Elem(address), Elem(status)]))
        s.complex[t.name] = t
        s.elements["identAndStatusSection"] = t.name
        t = Complex(s.root + "ElemType", Group("sequence", [
            Elem("rdf:Description", lo=0), Elem("identAndStatusSection"), Elem("content")]),
            attrs=[Attr("xml:lang", None, ref=True)])
        s.complex[t.name] = t
        s.elements[s.root] = t.name


def build_schema(name, seed):
    schema = Schema(name, "pm" if name == "pm" else "dmodule")
    # The common part comes from the same seed in every schema; the rest from the schema's own.
    common = Builder(schema, random.Random(seed))
    common.simple_types()
    common.attribute_groups()
    common.common()
    own = Builder(schema, random.Random(f"{seed}-{name}"))
    own.used = common.used
    own.own_part()
    return schema


# --- Writing a schema ---------------------------------------------------------------------

def occurs(p):
    out = ""
    if p.lo != 1:
        out += f' minOccurs="{p.lo}"'
    if p.hi != 1:
        out += f' maxOccurs="{p.hi}"'
    return out


def write_particle(p, out, pad):
    if isinstance(p, Elem):
        if p.local:
            out.append(f'{pad}<xs:element name="{p.name}" type="{p.type}"{occurs(p)}/>')
        else:
            out.append(f'{pad}<xs:element ref="{p.name}"{occurs(p)}/>')
    elif p.ref:
        out.append(f'{pad}<xs:group ref="{p.ref}"{occurs(p)}/>')
    else:
        out.append(f"{pad}<xs:{p.kind}{occurs(p)}>")
        for item in p.items:
            write_particle(item, out, pad + "  ")
        out.append(f"{pad}</xs:{p.kind}>")


def write_attrs(t, out, pad):
    for a in t.attrs:
        if a.ref:
            out.append(f'{pad}<xs:attribute ref="{a.name}"/>')
        else:
            use = ' use="required"' if a.required else ""
            out.append(f'{pad}<xs:attribute name="{a.name}" type="{a.type}"{use}/>')
    for g in t.attr_groups:
        out.append(f'{pad}<xs:attributeGroup ref="{g}"/>')


def doc_comment(rng):
    return " ".join(rng.choice(WORDS) for _ in range(rng.randint(6, 14))).capitalize() + "."


def write_schema(schema, rng):
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           f"<!-- Zorvane benchmark schema {schema.name}: generated, not for use. -->",
           f'<xs:schema xmlns:xs="{XS}" xmlns:xlink="http://www.w3.org/1999/xlink"',
           '           xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#"',
           '           elementFormDefault="unqualified" attributeFormDefault="unqualified">',
           '  <xs:import namespace="http://www.w3.org/XML/1998/namespace"',
           f'             schemaLocation="{XML_SCHEMA_URL}"/>',
           '  <xs:import namespace="http://www.w3.org/1999/xlink" schemaLocation="xlink.xsd"/>',
           '  <xs:import namespace="http://www.w3.org/1999/02/22-rdf-syntax-ns#" '
           'schemaLocation="rdf.xsd"/>']
    declarations = len(out)
    for name, type_name in schema.elements.items():
        out.append(f'  <xs:element name="{name}" type="{type_name}"/>')
    for t in schema.complex.values():
        mixed = ' mixed="true"' if t.mixed else ""
        out.append(f'  <xs:complexType name="{t.name}"{mixed}>')
        out.append(f"    <xs:annotation><xs:documentation xml:lang=\"ru\">{doc_comment(rng)}"
                   "</xs:documentation></xs:annotation>")
        if t.simple:
            out.append("    <xs:simpleContent>")
            out.append(f'      <xs:extension base="{t.simple}">')
            write_attrs(t, out, "        ")
            out.append("      </xs:extension>")
            out.append("    </xs:simpleContent>")
        elif t.base:
            out.append("    <xs:complexContent>")
            out.append(f'      <xs:{t.derivation} base="{t.base}">')
            if t.particle:
                write_particle(t.particle, out, "        ")
            write_attrs(t, out, "        ")
            out.append(f"      </xs:{t.derivation}>")
            out.append("    </xs:complexContent>")
        else:
            if t.particle:
                write_particle(t.particle, out, "    ")
            write_attrs(t, out, "    ")
        out.append("  </xs:complexType>")
    for name, particle in schema.groups.items():
        out.append(f'  <xs:group name="{name}">')
        write_particle(particle, out, "    ")
        out.append("  </xs:group>")
    for name, attrs in schema.attr_groups.items():
        out.append(f'  <xs:attributeGroup name="{name}">')
        write_attrs(Complex("", attrs=attrs), out, "    ")
        out.append("  </xs:attributeGroup>")
    for t in schema.simple.values():
        out.append(f'  <xs:simpleType name="{t.name}">')
        out.append(f'    <xs:restriction base="{t.base}">')
        if t.pieces:
            out.append(f'      <xs:pattern value="{t.pattern()}"/>')
        for v in t.values or ():
            out.append(f'      <xs:enumeration value="{v}"/>')
        if t.lengths:
            out.append(f'      <xs:minLength value="{t.lengths[0]}"/>')
            out.append(f'      <xs:maxLength value="{t.lengths[1]}"/>')
        out.append("    </xs:restriction>")
        out.append("  </xs:simpleType>")
    out.append("</xs:schema>")
    # Comments that describe element declarations, as a documented schema has, until the schema
    # reaches its size; Xerces skips comments, so they add bytes to read and little else.
    size = sum(len(line.encode()) + 1 for line in out)
    target = rng.randint(*SIZE_KB) * 1024
    notes = {}
    lines = range(declarations, declarations + len(schema.elements))
    while size < target:
        note = f"  <!-- {doc_comment(rng)} {doc_comment(rng)} -->"
        line = rng.choice(lines)
        notes[line] = notes.get(line, "") + note + "\n"
        size += len(note.encode()) + 1
    return "".join(notes.get(i, "") + line + "\n" for i, line in enumerate(out))


XLINK_XSD = f"""<?xml version="1.0" encoding="UTF-8"?>
<!-- Zorvane benchmark schema: XLink attributes. -->
<xs:schema xmlns:xs="{XS}" targetNamespace="http://www.w3.org/1999/xlink">
  <xs:attribute name="href" type="xs:anyURI"/>
  <xs:attribute name="title" type="xs:string"/>
  <xs:attribute name="type">
    <xs:simpleType><xs:restriction base="xs:token"><xs:enumeration value="simple"/>
    </xs:restriction></xs:simpleType>
  </xs:attribute>
  <xs:attribute name="show">
    <xs:simpleType><xs:restriction base="xs:token"><xs:enumeration value="new"/>
      <xs:enumeration value="replace"/><xs:enumeration value="embed"/>
    </xs:restriction></xs:simpleType>
  </xs:attribute>
  <xs:attribute name="actuate">
    <xs:simpleType><xs:restriction base="xs:token"><xs:enumeration value="onLoad"/>
      <xs:enumeration value="onRequest"/></xs:restriction></xs:simpleType>
  </xs:attribute>
</xs:schema>
"""

RDF_XSD = f"""<?xml version="1.0" encoding="UTF-8"?>
<!-- Zorvane benchmark schema: an RDF description of a module, any content. -->
<xs:schema xmlns:xs="{XS}" targetNamespace="http://www.w3.org/1999/02/22-rdf-syntax-ns#"
           elementFormDefault="qualified">
  <xs:element name="Description">
    <xs:complexType>
      <xs:sequence>
        <xs:any namespace="##any" processContents="skip" minOccurs="0" maxOccurs="unbounded"/>
      </xs:sequence>
      <xs:attribute name="about" type="xs:string"/>
    </xs:complexType>
  </xs:element>
</xs:schema>
"""

XML_XSD = f"""<?xml version="1.0" encoding="UTF-8"?>
<!-- Attributes of the xml namespace, for tools that read them through the catalog. -->
<xs:schema xmlns:xs="{XS}" targetNamespace="http://www.w3.org/XML/1998/namespace">
  <xs:attribute name="lang" type="xs:language"/>
  <xs:attribute name="space">
    <xs:simpleType><xs:restriction base="xs:NCName"><xs:enumeration value="default"/>
      <xs:enumeration value="preserve"/></xs:restriction></xs:simpleType>
  </xs:attribute>
  <xs:attribute name="base" type="xs:anyURI"/>
  <xs:attribute name="id" type="xs:ID"/>
</xs:schema>
"""

CATALOG = f"""<?xml version="1.0" encoding="UTF-8"?>
<catalog xmlns="urn:oasis:names:tc:entity:xmlns:xml:catalog">
  <system systemId="{XML_SCHEMA_URL}" uri="xml.xsd"/>
  <uri name="{XML_SCHEMA_URL}" uri="xml.xsd"/>
</catalog>
"""


# --- Writing documents ----------------------------------------------------------------------

class Writer:
    """Writes an instance of a schema, walking its content models."""

    def __init__(self, schema, rng):
        self.s, self.rng = schema, rng
        self.ids = 0
        self.target = 0  # size of the content still to be reached by the repeated unit
        self.level = 1  # nesting, for indentation
        self.inline = 0  # inside mixed content, where line breaks would become text

    def particle_of(self, type_name):
        return effective(self.s, type_name)[0]

    def attrs_of(self, type_name):
        return effective(self.s, type_name)[1]

    def text(self, lo=3, hi=10):
        words = [self.rng.choice(WORDS) for _ in range(self.rng.randint(lo, hi))]
        return " ".join(words).capitalize()

    def value(self, type_name):
        rng = self.rng
        if type_name in ("xs:string",):
            return self.text(2, 8)
        if type_name == "xs:NCName":
            return "ref-" + str(rng.randint(1, 9999))
        if type_name == "xs:NMTOKENS":
            return " ".join(f"upd{rng.randint(1, 99)}" for _ in range(rng.randint(1, 3)))
        t = self.s.simple[type_name]
        if t.base == "xs:ID":
            self.ids += 1
            return f"id-{self.ids:05d}"
        if t.values:
            return rng.choice(t.values)
        if t.pieces:
            out = []
            for piece in t.pieces:
                if isinstance(piece, str):
                    out.append(piece)
                else:
                    chars, lo, hi = piece
                    out.append("".join(rng.choice(CHARSETS[chars])
                                       for _ in range(rng.randint(lo, hi))))
            return "".join(out)
        return self.text(1, 5)

    def attributes(self, attrs, depth):
        out = []
        for a in attrs:
            if a.ref:
                if a.name == "xlink:href" and self.rng.random() < 0.5:
                    out.append(f' xlink:href="URN:S1000D:DMC-ZV-{self.rng.randint(1, 999):03d}"')
                continue
            if a.required or self.rng.random() < (0.25 if depth < 6 else 0.08):
                out.append(f' {a.name}="{self.value(a.type)}"')
        return "".join(out)

    def reps(self, p, depth):
        hi = 4 if p.hi == "unbounded" else p.hi
        n = p.lo
        chance = max(0.02, 0.5 * 0.55**depth)
        while n < hi and self.rng.random() < chance:
            n += 1
            chance *= 0.6
        return n

    def element(self, name, type_name, depth, out):
        # Each element on a line of its own, indented, except inside mixed content.
        pad = "" if self.inline else "\n" + "  " * self.level
        if type_name.startswith("xs:") or type_name in self.s.simple:
            out.append(f"{pad}<{name}>{self.value(type_name)}</{name}>")
            return
        t = self.s.complex[type_name]
        particle = self.particle_of(type_name)
        attrs = self.attributes(self.attrs_of(type_name), depth)
        if t.simple:
            out.append(f"{pad}<{name}{attrs}>{self.value(t.simple)}</{name}>")
        elif t.mixed:
            out.append(f"{pad}<{name}{attrs}>{self.text()}")
            self.inline += 1
            for _ in range(self.rng.randint(0, 2) if depth < 8 else 0):
                self.particle(particle, depth + 1, out, once=True)
                out.append(" " + self.text(1, 6))
            self.inline -= 1
            out.append(f"</{name}>")
        elif particle is None:
            out.append(f"{pad}<{name}{attrs}/>")
        else:
            out.append(f"{pad}<{name}{attrs}>")
            start = len(out)
            self.level += 1
            self.particle(particle, depth + 1, out)
            self.level -= 1
            if len(out) == start:
                out[-1] = f"{pad}<{name}{attrs}/>"
            else:
                out.append(f"{pad}</{name}>")

    def particle(self, p, depth, out, once=False):
        n = 1 if once else self.reps(p, depth)
        if isinstance(p, Elem):
            if p.name == "rdf:Description":
                return
            type_name = p.type if p.local else self.s.elements[p.name]
            if p.name == self.s.bulk and self.target:
                # The outermost repeated unit grows the document to its size; each unit starts
                # the depth count afresh, so each is as rich.
                target, self.target = self.target, 0
                while sum(map(len, out)) < target:
                    self.element(p.name, type_name, 0, out)
                return
            for _ in range(n):
                self.element(p.name, type_name, depth, out)
            return
        items = self.s.groups[p.ref].items if p.ref else p.items
        kind = self.s.groups[p.ref].kind if p.ref else p.kind
        for _ in range(n):
            if kind == "sequence":
                for item in items:
                    self.particle(item, depth, out)
            else:
                self.particle(self.rng.choice(items), depth, out)

    def document(self, target):
        s = self.s
        ident, content = [], []
        self.element("identAndStatusSection", s.elements["identAndStatusSection"], 1, ident)
        self.target = target
        self.element("content", s.elements["content"], 1, content)
        return ('<?xml version="1.0" encoding="UTF-8"?>\n'
                f'<{s.root} xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" '
                f'xmlns:xlink="http://www.w3.org/1999/xlink" xml:lang="ru" '
                f'xsi:noNamespaceSchemaLocation="{s.name}.xsd">'
                + "".join(ident) + "".join(content) + f"\n</{s.root}>\n")


# Schema errors put into otherwise conforming documents; each changes text known to be there.
def break_schema(text, rng):
    faults = [
        lambda t: t.replace('issueType="', 'issueType="draft-', 1),
        lambda t: t.replace("<content>", "<content><unexpectedBlock/>", 1)
        if "<content>" in t else t.replace("<content ", "<unexpectedBlock/><content ", 1),
        lambda t: re.sub(r' issueNumber="[0-9]+"', "", t, count=1),
        lambda t: re.sub(r'languageIsoCode="[a-z]+"', 'languageIsoCode="Русский"', t, count=1),
        lambda t: t.replace("<techName>", "<techName><emphasis>", 1).replace(
            "</techName>", "</emphasis></techName>", 1) if "<techName>" in t else t.replace(
            "<pmTitle>", "<pmTitle><para/>", 1),
    ]
    chosen = rng.sample(range(len(faults)), rng.randint(1, 3))
    for i in chosen:
        text = faults[i](text)
    return text


def break_form(text, number):
    """Three ways a file stops being XML: a lost end tag, a cut file, a stray ampersand."""
    if number % 3 == 0:
        return text.replace("</identAndStatusSection>", "", 1)
    if number % 3 == 1:
        return text[: len(text) * 2 // 3]
    return text.replace("<techName>", "<techName>Узел & агрегат ", 1).replace(
        "<pmTitle>", "<pmTitle>Узел & агрегат ", 1)


def document_counts(total):
    counts = [max(1, round(total * share)) for share in SHARES]
    counts[0] += total - sum(counts)
    return counts


def document_size(rng):
    # Mostly 1-20 KB, skewed to the small end, with a few larger ones.
    if rng.random() < 0.02:
        return rng.randint(60_000, 150_000)
    return int(1000 * min(20, 1 + rng.expovariate(1 / 5)))


def generate(out, documents, seed):
    out.mkdir(parents=True, exist_ok=True)
    (out / "xlink.xsd").write_text(XLINK_XSD, encoding="utf-8")
    (out / "rdf.xsd").write_text(RDF_XSD, encoding="utf-8")
    (out / "xml.xsd").write_text(XML_XSD, encoding="utf-8")
    (out / "catalog").write_text(CATALOG, encoding="utf-8")
    rng = random.Random(seed)
    schemas = []
    for name in SCHEMAS:
        schema = build_schema(name, seed)
        (out / f"{name}.xsd").write_text(write_schema(schema, random.Random(f"{seed}-{name}")),
                                         encoding="utf-8")
        schemas.append(schema)
    counts = document_counts(documents)
    # Which documents get schema errors or lose well-formedness: fixed by the seed.
    numbers = list(range(documents))
    rng.shuffle(numbers)
    broken = set(numbers[:3])
    invalid = set(numbers[3:3 + max(1, documents // 25)])
    n = 0
    for schema, count in zip(schemas, counts):
        for _ in range(count):
            writer = Writer(schema, random.Random(f"{seed}-doc-{n}"))
            text = writer.document(document_size(writer.rng))
            prefix = "DMC" if schema.root == "dmodule" else "PMC"
            if n in broken:
                text, prefix = break_form(text, n), "bad-" + prefix
            elif n in invalid:
                text, prefix = break_schema(text, writer.rng), "err-" + prefix
            (out / f"{prefix}-ZVBENCH-{schema.name}-{n:05d}.xml").write_text(text,
                                                                              encoding="utf-8")
            n += 1
    return schemas


def element_declarations(text):
    return len(re.findall(r"<xs:element name=", text))


def schema_of(path):
    head = path.read_text(encoding="utf-8", errors="replace")[:2000]
    found = re.search(r'noNamespaceSchemaLocation="([^"]+)"', head)
    return found.group(1) if found else None


def verify(out):
    """Checks every document with xmllint; returns the number of documents it judged wrongly."""
    env = dict(os.environ, XML_CATALOG_FILES=str(out / "catalog"))
    by_schema = collections.defaultdict(list)
    for doc in sorted(out.glob("*.xml")):
        by_schema[schema_of(doc)].append(doc)
    wrong = 0
    for schema, docs in sorted(by_schema.items()):
        run = subprocess.run(["xmllint", "--noout", "--nonet", "--schema", str(out / schema)]
                             + [str(d) for d in docs], env=env, capture_output=True, text=True)
        if "failed to compile" in run.stderr:
            print(f"{schema}: the schema does not compile:\n{run.stderr[:2000]}")
            return len(docs)
        for doc in docs:
            passed = f"{doc} validates" in run.stderr
            expected = not doc.name.startswith(("err-", "bad-"))
            if passed != expected:
                wrong += 1
                detail = [line for line in run.stderr.splitlines() if line.startswith(str(doc))]
                print(f"{doc.name}: expected {'pass' if expected else 'failure'}; "
                      f"{detail[:3]}")
    return wrong


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out", type=pathlib.Path)
    parser.add_argument("--documents", type=int, default=432)
    parser.add_argument("--seed", type=int, default=DEFAULT_SEED)
    parser.add_argument("--verify", action="store_true")
    args = parser.parse_args()
    if args.documents < len(SCHEMAS):
        parser.error(f"at least {len(SCHEMAS)} documents, one per schema")
    start = time.monotonic()
    generate(args.out, args.documents, args.seed)
    seconds = time.monotonic() - start
    for name in SCHEMAS:
        text = (args.out / f"{name}.xsd").read_text(encoding="utf-8")
        print(f"{name}.xsd: {len(text.encode()) / 1024:.0f} KB, "
              f"{element_declarations(text)} element declarations, "
              f"{text.count('<xs:complexType name=')} complex types")
    docs = list(args.out.glob("*.xml"))
    sizes = sorted(d.stat().st_size for d in docs)
    print(f"{len(docs)} documents, {sizes[0] / 1024:.1f} to {sizes[-1] / 1024:.0f} KB "
          f"(median {sizes[len(sizes) // 2] / 1024:.1f} KB), "
          f"{sum(d.name.startswith('err-') for d in docs)} with schema errors, "
          f"{sum(d.name.startswith('bad-') for d in docs)} not well-formed; "
          f"written in {seconds:.1f} s")
    if args.verify:
        wrong = verify(args.out)
        print("verify: every document judged as expected by xmllint" if not wrong
              else f"verify: {wrong} documents judged otherwise than expected")
        sys.exit(1 if wrong else 0)


if __name__ == "__main__":
    main()
