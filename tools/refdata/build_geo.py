#!/usr/bin/python3
"""Builds Countries.txt, Regions.txt and the states files of resources/TextFiles.

Sources: Debian's iso-codes (ISO 3166-1 and 3166-2), ICU through python3-icu (English
names, UN M.49 regions) and python3-phonenumbers (telephone codes and number lengths),
plus the hand-curated tables in overrides/. Run by hand; see README.md.
"""

import argparse
import collections
import json
import os
import sys
import unicodedata

import icu
import phonenumbers
from phonenumbers import PhoneNumberFormat, PhoneNumberType

HERE = os.path.dirname(os.path.abspath(__file__))
OVERRIDES = os.path.join(HERE, "overrides")
ISO_DIR = "/usr/share/iso-codes/json"

COUNTRY_COLUMNS = [
    "ISO", "name", "countryCode", "internationalAccessCode",
    "minAreaCode", "maxAreaCode", "minPhoneNumber", "maxPhoneNumber",
    "minStateCode", "maxStateCode", "spaceStateCode", "dashStateCode", "onlyUpperStateCode",
    "minPostalCode", "maxPostalCode", "spacePostalCode", "dashPostalCode",
    "alphaPostalCode", "onlyUpperPostalCode",
    "region", "uNCode", "uNName",
    "population", "surfaceArea", "gdp", "populationDensity", "gdpDensity", "gdpPerCapita",
]

# The five continents of M.49 that the application acts on, in file order.
CONTINENTS = ["002", "019", "142", "150", "009"]

# Which ISO 3166-2 subdivision types make up a country's states file.
STATE_TYPES = {
    "US": {"State", "District", "Outlying area"},
    "CA": {"Province", "Territory"},
    "AU": {"State", "Territory"},
    "BR": {"State", "Federal district"},
    "MX": {"State", "Federal district"},
    "AR": {"Province", "City"},
    "IN": {"State", "Union territory"},
    "IT": {"Province", "Metropolitan city", "Free municipal consortium",
           "Autonomous province", "Decentralized regional entity"},
    "ES": {"Province", "Autonomous city in north africa"},
    "IE": {"County"},
    "DE": {"Land"},
    "AT": {"State"},
    "CH": {"Canton"},
}

# Countries whose subdivision names carry romanisation marks that nobody types.
STRIP_MARKS = {"IN"}

EN = icu.Locale("en")


def read_tsv(name):
    """Rows of an overrides table as dictionaries; '#' lines are comments, the first other line the header."""
    rows = []
    header = None
    with open(os.path.join(OVERRIDES, name), encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            fields = line.split("\t")
            if header is None:
                header = fields
                continue
            fields += [""] * (len(header) - len(fields))
            rows.append(dict(zip(header, fields)))
    return rows


def load_json(name, key):
    with open(os.path.join(ISO_DIR, name), encoding="utf-8") as f:
        return json.load(f)[key]


def icu_name(code):
    return icu.Locale("und_" + code).getDisplayCountry(EN)


def english_name(code, overrides):
    if code in overrides:
        return overrides[code]
    name = icu_name(code)
    name = name.replace(" & ", " and ")
    if name.startswith("St. "):
        name = "Saint " + name[4:]
    return name


def region_tables():
    """(regions, country -> sub-region name) from ICU's M.49 containment."""
    regions = []
    country_region = {}
    for continent_code in CONTINENTS:
        continent = icu.Region.getInstance(continent_code)
        geo = icu_name(continent_code)
        for sub in continent.getContainedRegions():
            sub_code = sub if isinstance(sub, str) else sub.getRegionCode()
            sub_region = icu.Region.getInstance(sub_code)
            name = icu_name(sub_code)
            regions.append((geo, name))
            for member in sub_region.getContainedRegions():
                member_code = member if isinstance(member, str) else member.getRegionCode()
                country_region[member_code] = name
    return regions, country_region


def literal_prefix(pattern):
    """The digits an access-code pattern starts with ("00(?:1[245]|..)" gives "00")."""
    out = ""
    for ch in pattern.split("|")[0]:
        if not ch.isdigit():
            break
        out += ch
    return out


def phone_facts(code):
    """Telephone code, access code and area/subscriber lengths from libphonenumber's metadata."""
    md = phonenumbers.PhoneMetadata.metadata_for_region(code)
    if md is None:
        return None
    access = md.preferred_international_prefix or md.international_prefix or ""
    access = access.replace("~", "")
    if not access.isdigit():
        access = literal_prefix(access)
    national_prefix = md.national_prefix or ""

    areas, subs, totals = [], [], []
    for kind, desc in ((PhoneNumberType.FIXED_LINE, md.fixed_line),
                       (PhoneNumberType.MOBILE, md.mobile)):
        example = phonenumbers.example_number_for_type(code, kind)
        if example is None or desc is None:
            continue
        nsn = phonenumbers.national_significant_number(example)
        ndc = phonenumbers.length_of_national_destination_code(example)
        # The area code as people write it: with the trunk prefix when the national
        # form glues it to the code ("030"), without when it stands apart ("8 (301)").
        national = phonenumbers.format_number(example, PhoneNumberFormat.NATIONAL)
        groups = "".join(c if c.isdigit() else " " for c in national).split()
        trunk = 0
        if ndc and national_prefix and groups and groups[0] == national_prefix + nsn[:ndc]:
            trunk = len(national_prefix)
        areas.append(ndc + trunk if ndc else 0)
        lengths = list(desc.possible_length or md.general_desc.possible_length or (len(nsn),))
        lengths = [n for n in lengths if n > 0]
        subs += [n - ndc for n in lengths if n - ndc > 0]
        subs += list(desc.possible_length_local_only or ())
        totals += [n + trunk for n in lengths]
    if not areas or not subs:
        return {"countryCode": str(md.country_code), "internationalAccessCode": access}
    min_sub = min(subs)
    # The engine takes the least subscriber length as the least digit count of any phone
    # text; below 6 it would take postal codes and house numbers for phone numbers.
    min_sub = max(min_sub, min(6, min(totals)))
    return {
        "countryCode": str(md.country_code),
        "internationalAccessCode": access,
        "minAreaCode": min(areas),
        "maxAreaCode": max(areas),
        "minPhoneNumber": min_sub,
        "maxPhoneNumber": max(max(subs), min_sub),
    }


def strip_marks(text):
    decomposed = unicodedata.normalize("NFD", text)
    return unicodedata.normalize("NFC", "".join(c for c in decomposed if not unicodedata.combining(c)))


def clean_subdivision_name(name):
    # iso-codes marks alternative names: "Barcelona [Barcelona]", "Alacant*".
    if "[" in name:
        name = name[:name.index("[")]
    return name.replace("*", "").strip()


def states_tables():
    """country -> list of (name, code) for the countries of STATE_TYPES."""
    subdivisions = load_json("iso_3166-2.json", "3166-2")
    overrides = collections.defaultdict(dict)
    for row in read_tsv("states.tsv"):
        overrides[row["ISO"]][row["isoSubdivision"]] = (row["name"], row["code"])
    result = {}
    for country, types in STATE_TYPES.items():
        rows = []
        for sub in subdivisions:
            if not sub["code"].startswith(country + "-") or sub["type"] not in types:
                continue
            iso_sub = sub["code"][len(country) + 1:]
            name = clean_subdivision_name(sub["name"])
            if country in STRIP_MARKS:
                name = strip_marks(name)
            code = iso_sub
            if iso_sub in overrides[country]:
                o_name, o_code = overrides[country][iso_sub]
                name = o_name or name
                code = o_code or code
            rows.append((name, code))
        unknown = set(overrides[country]) - {s["code"][len(country) + 1:] for s in subdivisions
                                              if s["code"].startswith(country + "-")}
        if unknown:
            sys.exit(f"states.tsv names subdivisions that {country} lacks: {sorted(unknown)}")
        rows.sort(key=lambda r: icu.Collator.createInstance(EN).getSortKey(r[0]))
        result[country] = rows
    return result


def state_code_rules(rows):
    codes = [code for _, code in rows if code]
    if not codes:
        return dict(minStateCode=0, maxStateCode=0, spaceStateCode=0, dashStateCode=0,
                    onlyUpperStateCode=0)
    return dict(
        minStateCode=min(len(c) for c in codes),
        maxStateCode=max(len(c) for c in codes),
        spaceStateCode=int(any(" " in c for c in codes)),
        dashStateCode=int(any("-" in c for c in codes)),
        onlyUpperStateCode=int(all(c == c.upper() for c in codes)),
    )


def write_lines(path, lines):
    text = "\n".join(lines) + "\n"
    if "\r" in text:
        sys.exit(f"carriage return in {path}")
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--out", default=os.path.join(HERE, "..", "..", "resources", "TextFiles"),
                        help="folder to write the files into")
    args = parser.parse_args()
    out = os.path.normpath(args.out)
    os.makedirs(out, exist_ok=True)

    names = {r["ISO"]: r["name"] for r in read_tsv("country_names.tsv")}
    postal = {r["ISO"]: r for r in read_tsv("postal_codes.tsv")}
    phone_over = {r["ISO"]: r for r in read_tsv("phone.tsv")}
    regions, country_region = region_tables()
    states = states_tables()

    countries = load_json("iso_3166-1.json", "3166-1")
    countries += [{"alpha_2": r["ISO"], "numeric": "0", "name": r["uNName"]}
                  for r in read_tsv("extra_countries.tsv")]
    iso_codes = {c["alpha_2"] for c in countries}
    for table, label in ((names, "country_names.tsv"), (postal, "postal_codes.tsv"),
                         (phone_over, "phone.tsv")):
        unknown = set(table) - iso_codes
        if unknown:
            sys.exit(f"{label} names codes that are no ISO 3166-1 country: {sorted(unknown)}")

    lines = ["\t".join(COUNTRY_COLUMNS)]
    missing_region = []
    for c in sorted(countries, key=lambda c: c["alpha_2"]):
        code = c["alpha_2"]
        row = dict.fromkeys(COUNTRY_COLUMNS, 0)
        row.update(ISO=code, name=english_name(code, names), countryCode="",
                   internationalAccessCode="", region=country_region.get(code, ""),
                   uNCode=int(c["numeric"]), uNName=c.get("official_name", c["name"]))
        if not row["region"]:
            missing_region.append(code)
        row.update(phone_facts(code) or {})
        for key, value in phone_over.get(code, {}).items():
            if key != "ISO" and value != "":
                row[key] = value
        if code in postal:
            for key, value in postal[code].items():
                if key != "ISO":
                    row[key] = int(value)
        if code in states:
            row.update(state_code_rules(states[code]))
        lines.append("\t".join(str(row[k]) for k in COUNTRY_COLUMNS))
    if missing_region:
        sys.exit(f"no M.49 sub-region for {missing_region}")
    write_lines(os.path.join(out, "Countries.txt"), lines)

    write_lines(os.path.join(out, "Regions.txt"),
                ["geoRegion\tname"] + [f"{geo}\t{name}" for geo, name in regions])

    for country, rows in states.items():
        write_lines(os.path.join(out, country + ".txt"),
                    ["State\tCode"] + [f"{name}\t{code}" for name, code in rows])

    print(f"{len(countries)} countries, {len(regions)} regions, "
          f"{sum(len(r) for r in states.values())} states in {len(states)} files -> {out}")


if __name__ == "__main__":
    main()
