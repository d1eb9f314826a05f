#!/usr/bin/env python3
"""A second reader and writer of vCard folders, for the address book's interoperability tests.

    vcard_peer.py read FOLDER    prints every card of FOLDER/*.vcf as JSON, as python3-vobject reads it
    vcard_peer.py write FOLDER   writes sample cards into FOLDER with python3-vobject
    vcard_peer.py yaml2json      turns YAML on standard input (khard's "show --format yaml") into JSON
"""
import glob
import json
import os
import sys

import vobject


def types_of(line):
    values = []
    for value in line.params.get("TYPE", []):
        values.extend(part.strip().upper() for part in value.split(",") if part.strip())
    return sorted(values)


def label_of(card, line):
    if not line.group:
        return None
    for child in card.getChildren():
        if child.name == "X-ABLABEL" and child.group and child.group.lower() == line.group.lower():
            return child.value
    return None


def group_value(card, line, name):
    if not line.group:
        return None
    for child in card.getChildren():
        if child.name == name and child.group and child.group.lower() == line.group.lower():
            return child.value
    return None


def as_text(value):
    if isinstance(value, list):
        return "\n".join(value)
    return value


def describe(card, filename):
    out = {"file": filename, "tel": [], "email": [], "url": [], "adr": [], "im": {}, "members": [], "other": []}
    for child in card.getChildren():
        name = child.name
        if name == "UID":
            out["uid"] = child.value
        elif name == "FN":
            out["fn"] = child.value
        elif name == "N":
            n = child.value
            out["n"] = {"family": as_text(n.family), "given": as_text(n.given),
                        "additional": as_text(n.additional), "prefix": as_text(n.prefix),
                        "suffix": as_text(n.suffix)}
        elif name in ("NICKNAME", "TITLE", "NOTE", "X-ABSHOWAS", "KIND", "X-ADDRESSBOOKSERVER-KIND"):
            out[name.lower()] = child.value
        elif name == "ORG":
            out["org"] = child.value
        elif name in ("TEL", "EMAIL", "URL"):
            out[name.lower()].append({"value": child.value, "types": types_of(child),
                                      "label": label_of(card, child)})
        elif name == "ADR":
            a = child.value
            out["adr"].append({"box": as_text(a.box), "extended": as_text(a.extended),
                               "street": as_text(a.street), "city": as_text(a.city),
                               "region": as_text(a.region), "code": as_text(a.code),
                               "country": as_text(a.country), "types": types_of(child),
                               "label": label_of(card, child),
                               "abadr": group_value(card, child, "X-ABADR")})
        elif name in ("X-AIM", "X-JABBER", "X-ICQ", "X-MSN", "X-YAHOO", "X-SKYPE", "X-QQ", "X-GTALK"):
            out["im"].setdefault(name, []).append({"value": child.value, "types": types_of(child),
                                                    "label": label_of(card, child)})
        elif name in ("X-ADDRESSBOOKSERVER-MEMBER", "MEMBER"):
            out["members"].append(child.value)
        elif name not in ("VERSION", "X-ABLABEL", "X-ABADR"):
            out["other"].append(name)
    return out


def read(folder):
    cards = []
    for path in sorted(glob.glob(os.path.join(folder, "*.vcf"))):
        with open(path, encoding="utf-8", newline="") as handle:
            text = handle.read()
        for card in vobject.readComponents(text):
            cards.append(describe(card, os.path.basename(path)))
    json.dump(cards, sys.stdout, ensure_ascii=True)


def add(card, name, value, types=None, group=None):
    line = card.add(name, group) if group else card.add(name)
    line.value = value
    if types:
        line.params["TYPE"] = types
    return line


def write(folder):
    os.makedirs(folder, exist_ok=True)

    person = vobject.vCard()
    add(person, "uid", "vobject-person-1")
    add(person, "n", vobject.vcard.Name(family="Müller", given="Anna", additional="B.",
                                         prefix="Prof.", suffix="PhD"))
    add(person, "fn", "Prof. Anna B. Müller PhD")
    add(person, "nickname", "Anni")
    add(person, "org", ["Große Firma, GmbH", "Forschung"])
    add(person, "title", "Leiterin; Labor")
    add(person, "note", "Erste Zeile\nZweite, mit Komma; Semikolon und \\ Backslash. " + "Lang " * 30)
    add(person, "tel", "+49 30 1234567", ["CELL", "PREF"])
    add(person, "tel", "+49 30 7654321", ["WORK", "VOICE"])
    add(person, "tel", "+49 30 1111111", ["HOME", "FAX"])
    add(person, "tel", "+49 30 2222222", None, "item1")
    add(person, "x-ablabel", "Boot", None, "item1")
    add(person, "email", "anna@firma.example", ["INTERNET", "WORK", "PREF"])
    add(person, "email", "anni@home.example", ["INTERNET", "HOME"])
    add(person, "url", "https://firma.example/anna", ["WORK"])
    add(person, "url", "https://anni.example", None, "item2")
    add(person, "x-ablabel", "_$!<HomePage>!$_", None, "item2")
    add(person, "adr", vobject.vcard.Address(street=["Hauptstraße 1", "Hinterhaus"], city="Berlin",
                                              region="BE", code="10115", country="Deutschland"),
        ["WORK", "PREF"], "item3")
    add(person, "x-abadr", "de", None, "item3")
    add(person, "x-jabber", "anna@jabber.example", ["WORK"])
    add(person, "x-skype", "anna.skype", ["HOME"])
    add(person, "bday", "1970-01-02")
    with open(os.path.join(folder, "vobject-person-1.vcf"), "w", encoding="utf-8", newline="") as handle:
        handle.write(person.serialize())

    company = vobject.vCard()
    add(company, "uid", "vobject-company-1")
    add(company, "n", vobject.vcard.Name())
    add(company, "fn", "Acme Widgets")
    add(company, "org", ["Acme Widgets"])
    add(company, "x-abshowas", "COMPANY")
    add(company, "tel", "+1 555 0100", ["MAIN"])
    impp = add(company, "impp", "aim:acmewidgets", ["WORK"])
    impp.params["X-SERVICE-TYPE"] = ["AIM"]
    with open(os.path.join(folder, "vobject-company-1.vcf"), "w", encoding="utf-8", newline="") as handle:
        handle.write(company.serialize())

    group = vobject.vCard()
    add(group, "uid", "vobject-group-1")
    add(group, "n", vobject.vcard.Name(family="Kollegen"))
    add(group, "fn", "Kollegen")
    add(group, "x-addressbookserver-kind", "group")
    add(group, "x-addressbookserver-member", "urn:uuid:vobject-person-1")
    add(group, "x-addressbookserver-member", "urn:uuid:vobject-company-1")
    with open(os.path.join(folder, "vobject-group-1.vcf"), "w", encoding="utf-8", newline="") as handle:
        handle.write(group.serialize())


def yaml2json():
    try:
        from ruamel.yaml import YAML
        data = YAML(typ="safe").load(sys.stdin.read())
    except ImportError:
        import yaml
        data = yaml.safe_load(sys.stdin.read())
    json.dump(data, sys.stdout, ensure_ascii=True, default=str)


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "read":
        read(sys.argv[2])
    elif len(sys.argv) == 3 and sys.argv[1] == "write":
        write(sys.argv[2])
    elif len(sys.argv) == 2 and sys.argv[1] == "yaml2json":
        yaml2json()
    else:
        sys.stderr.write(__doc__)
        sys.exit(2)
