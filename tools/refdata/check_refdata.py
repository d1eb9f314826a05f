#!/usr/bin/env python3
"""Reads the reference files of resources/TextFiles the way the importer does and checks them.

Needs nothing beyond Python 3. Exits non-zero and names every fault it finds.
"""

import argparse
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_DIR = os.path.normpath(os.path.join(HERE, "..", "..", "resources", "TextFiles"))

LANGUAGES = ["en", "fr", "de", "it", "es", "pt", "fi", "nl", "da", "sv", "no", "ga", "cy"]
KINDS = ["company", "job", "street", "name", "address", "email", "url", "phone", "trigger"]
LABEL_KINDS = {"name", "address", "email", "url", "phone"}
TRIGGER_MODES = set(range(15))
CONTINENTS = {"Americas", "Asia", "Africa", "Europe", "Oceania"}
COUNTRY_COLUMNS = 28
INTEGER_COLUMNS = [4, 5, 6, 7, 8, 9, 13, 14, 20, 22, 23, 24, 25, 26, 27]
BOOLEAN_COLUMNS = [10, 11, 12, 15, 16, 17, 18]

faults = []


def fault(text):
    faults.append(text)


def read_lines(path):
    """The file's lines as the importer splits them: at CR, or at LF when CR gives one piece."""
    with open(path, "rb") as f:
        raw = f.read()
    if raw.startswith(b"\xef\xbb\xbf"):
        fault(f"{path}: byte-order mark")
    try:
        text = raw.decode("utf-8")
    except UnicodeDecodeError as e:
        fault(f"{path}: not UTF-8 ({e})")
        return []
    if "\r" in text:
        fault(f"{path}: carriage return (the files use LF line ends)")
    pieces = text.split("\r")
    if len(pieces) == 1:
        pieces = text.split("\n")
    return [p for p in pieces if p]


def is_int(text):
    return re.fullmatch(r"\s*[+-]?\d+", text) is not None


def check_unique(path, rows):
    seen = set()
    for row in rows:
        if row in seen:
            fault(f"{path}: duplicate row {row}")
        seen.add(row)


def punctuation_free(text):
    return re.sub(r"[^\w ]", "", text).lower()


def has_whole_word(phrase, word):
    """The engine's four match forms of a word in a phrase, case ignored."""
    p, w = punctuation_free(phrase), punctuation_free(word)
    if not w:
        return False
    return f" {w} " in p or p == w or p.startswith(w + " ") or p.endswith(" " + w)


def check_regions(folder):
    path = os.path.join(folder, "Regions.txt")
    lines = read_lines(path)
    rows = []
    for line in lines:
        cols = line.split("\t")
        if cols[0].upper() == "GEOREGION":
            continue
        if len(cols) != 2:
            fault(f"{path}: expected 2 columns: {line!r}")
            continue
        if cols[0] not in CONTINENTS:
            fault(f"{path}: unknown continent {cols[0]!r}")
        rows.append(tuple(cols))
    check_unique(path, rows)
    names = [r[1] for r in rows]
    if len(set(names)) != len(names):
        fault(f"{path}: a region name repeats")
    if {r[0] for r in rows} != CONTINENTS:
        fault(f"{path}: not every continent has regions")
    return set(names)


def check_countries(folder, region_names):
    path = os.path.join(folder, "Countries.txt")
    lines = read_lines(path)
    countries = {}
    rows = []
    for line in lines:
        cols = line.split("\t")
        if cols[0] == "ISO":
            continue
        if len(cols) != COUNTRY_COLUMNS:
            fault(f"{path}: {len(cols)} columns, expected {COUNTRY_COLUMNS}: {line[:40]!r}")
            continue
        code = cols[0]
        if not re.fullmatch(r"[A-Z]{2}", code):
            fault(f"{path}: ISO code {code!r} is not two capitals")
        if code in countries:
            fault(f"{path}: ISO code {code} repeats")
        for i in INTEGER_COLUMNS:
            if not is_int(cols[i]):
                fault(f"{path}: {code} column {i} is not a number: {cols[i]!r}")
        for i in BOOLEAN_COLUMNS:
            if cols[i] not in ("0", "1"):
                fault(f"{path}: {code} column {i} is not 0 or 1: {cols[i]!r}")
        if cols[2] and not cols[2].isdigit():
            fault(f"{path}: {code} telephone code {cols[2]!r} is not digits")
        if cols[3] and not cols[3].isdigit():
            fault(f"{path}: {code} access code {cols[3]!r} is not digits")
        if not cols[1]:
            fault(f"{path}: {code} has no name")
        if cols[19] not in region_names:
            fault(f"{path}: {code} region {cols[19]!r} is not in Regions.txt")
        for lo, hi in ((4, 5), (6, 7), (8, 9), (13, 14)):
            if is_int(cols[lo]) and is_int(cols[hi]) and int(cols[lo]) > int(cols[hi]):
                fault(f"{path}: {code} column {lo} exceeds column {hi}")
        countries[code] = cols
        rows.append(tuple(cols))
    check_unique(path, rows)
    if len(countries) < 249:
        fault(f"{path}: only {len(countries)} countries")
    names = [c[1].lower() for c in countries.values()]
    if len(set(names)) != len(names):
        fault(f"{path}: a country name repeats")
    return countries


def check_states(folder, countries):
    files = [f for f in os.listdir(folder) if re.fullmatch(r"[A-Z]{2}\.txt", f)]
    states = {}
    for name in sorted(files):
        code = name[:2]
        path = os.path.join(folder, name)
        if code not in countries:
            fault(f"{path}: no country has the code {code}")
        rows = []
        for line in read_lines(path):
            cols = line.split("\t")
            if cols[0].upper() == "STATE":
                continue
            if len(cols) != 2 or not cols[0]:
                fault(f"{path}: expected a name and a code: {line!r}")
                continue
            rows.append(tuple(cols))
        check_unique(path, rows)
        if len({r[1] for r in rows if r[1]}) != len([r for r in rows if r[1]]):
            fault(f"{path}: a state code repeats")
        states[code] = rows
        c = countries.get(code)
        codes = [r[1] for r in rows if r[1]]
        if c and codes:
            if int(c[8]) != min(map(len, codes)) or int(c[9]) != max(map(len, codes)):
                fault(f"Countries.txt: {code} state-code lengths disagree with {name}")
    return states


def check_support(folder):
    path = os.path.join(folder, "SupportData.txt")
    rows = []
    for line in read_lines(path):
        cols = line.split("\t")
        if len(cols) != 6:
            fault(f"{path}: expected 6 columns: {line!r}")
            continue
        kind, sub_type, code, word, int_val, lang = cols
        if kind not in KINDS:
            fault(f"{path}: unknown kind {kind!r}")
        if not is_int(sub_type) or not is_int(int_val):
            fault(f"{path}: subType or intVal not a number: {line!r}")
            continue
        if lang not in LANGUAGES:
            fault(f"{path}: unknown language {lang!r}")
        if not word:
            fault(f"{path}: empty word: {line!r}")
        if kind == "trigger" and int(int_val) not in TRIGGER_MODES:
            fault(f"{path}: trigger mode {int_val} of {word!r}")
        if kind != "trigger" and int(int_val) != 0:
            fault(f"{path}: intVal of a {kind} word: {line!r}")
        if kind != "street" and code:
            fault(f"{path}: code on a {kind} word: {line!r}")
        if kind in LABEL_KINDS and (word != word.lower() or len(word) < 3):
            fault(f"{path}: label {word!r} is not lower case of three characters or more")
        rows.append(tuple(cols))
    check_unique(path, rows)
    keys = [(r[0], r[3].lower(), r[5]) for r in rows]
    if len(set(keys)) != len(keys):
        fault(f"{path}: a word repeats within its kind and language")
    for lang in LANGUAGES:
        for kind in KINDS:
            if not any(r[0] == kind and r[5] == lang for r in rows):
                fault(f"{path}: no {kind} words in {lang}")
    return rows


def check_gender(folder, name):
    path = os.path.join(folder, name)
    rows = []
    for line in read_lines(path):
        cols = line.split("\t")
        if len(cols) != 4:
            fault(f"{path}: expected 4 columns: {line!r}")
            continue
        word, female, male, lang = cols
        if female not in ("0", "1") or male not in ("0", "1") or (female, male) == ("0", "0"):
            fault(f"{path}: sexes of {word!r}: {female} {male}")
        if lang not in LANGUAGES:
            fault(f"{path}: unknown language {lang!r}")
        if not word:
            fault(f"{path}: empty word")
        rows.append(tuple(cols))
    check_unique(path, rows)
    for lang in LANGUAGES:
        if not any(r[3] == lang for r in rows):
            fault(f"{path}: no rows in {lang}")
    return rows


def expect(condition, text):
    if not condition:
        fault(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("folder", nargs="?", default=DEFAULT_DIR)
    folder = parser.parse_args().folder

    regions = check_regions(folder)
    countries = check_countries(folder, regions)
    states = check_states(folder, countries)
    support = check_support(folder)
    titles = check_gender(folder, "Title.txt")
    suffixes = check_gender(folder, "Suffix.txt")

    us, de, gb = countries.get("US"), countries.get("DE"), countries.get("GB")
    expect(us and us[1] == "United States" and us[2] == "1", "US: name or calling code 1")
    expect(de and de[13:19] == ["5", "5", "0", "0", "0", "0"], "DE: postal codes of 5 digits")
    expect(gb and gb[15] == "1" and gb[17] == "1", "GB: postal codes with a blank and letters")
    for code, name in (("KR", "South Korea"), ("GB", "United Kingdom")):
        expect(countries.get(code, [None, None])[1] == name, f"{code}: English name {name}")

    us_states = states.get("US", [])
    us_codes = {c for _, c in us_states}
    territories = {"AS", "GU", "MP", "PR", "UM", "VI"}
    expect(len(us_codes - territories - {"DC"}) == 50, "US: 50 states")
    expect("DC" in us_codes and territories <= us_codes, "US: DC and the territories")
    expect(("California", "CA") in us_states, "US: California CA")
    for code in ("US", "CA", "AU", "BR", "MX", "AR", "IN", "IT", "ES", "IE", "DE", "AT", "CH"):
        expect(states.get(code), f"{code}: states file")

    expect(("street", "0", "Ave", "Avenue", "0", "en") in support, "en: Avenue with Ave")
    expect(any(r[0] == "job" and r[3] == "Manager" and r[5] == "en" for r in support),
           "en: job word Manager")
    expect(len([r for r in support if r[0] == "job" and r[5] == "en"]) >= 300,
           "en: several hundred job words")
    expect(("Mr.", "0", "1", "en") in titles and ("Mrs.", "1", "0", "en") in titles,
           "en: titles Mr. and Mrs. with their sexes")
    expect(("Jr.", "0", "1", "en") in suffixes, "en: suffix Jr.")

    # The country test skips rows that hold a street word, so no English country name may
    # hold one.
    street = [(r[3], r[2]) for r in support if r[0] == "street" and r[5] == "en"]
    for cols in countries.values():
        for word, abbreviation in street:
            if has_whole_word(cols[1], word) or (abbreviation and has_whole_word(cols[1], abbreviation)):
                fault(f"Countries.txt: {cols[1]!r} holds the street word {word!r}")

    if faults:
        for f in faults:
            print("FAULT: " + f)
        print(f"{len(faults)} faults")
        sys.exit(1)
    print(f"ok: {len(countries)} countries, {len(regions)} regions, "
          f"{sum(map(len, states.values()))} states in {len(states)} files, "
          f"{len(support)} lexicon words, {len(titles)} titles, {len(suffixes)} suffixes")


if __name__ == "__main__":
    main()
