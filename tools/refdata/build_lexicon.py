#!/usr/bin/python3
"""Builds SupportData.txt, Title.txt and Suffix.txt of resources/TextFiles.

The words come from the curated lists in lexicon/ (one file per lexicon language), which
were drawn from libpostal's word lists and extended by hand. With --libpostal the lists are
checked against libpostal: street words, company forms, titles and suffixes that libpostal
does not know are listed, so that a typo stands out. Run by hand; see README.md.
"""

import argparse
import os
import re
import sys
import unicodedata

HERE = os.path.dirname(os.path.abspath(__file__))
LEXICON = os.path.join(HERE, "lexicon")

# The lexicon languages, in the order the application keeps them.
LANGUAGES = ["en", "fr", "de", "it", "es", "pt", "fi", "nl", "da", "sv", "no", "ga", "cy"]
# libpostal files Norwegian under Bokmål.
LIBPOSTAL_LANGUAGE = {"no": "nb"}

SUPPORT_KINDS = ["company", "job", "street", "name", "address", "email", "url", "phone", "trigger"]
LABEL_KINDS = {"name", "address", "email", "url", "phone"}
GENDER_KINDS = ["title", "suffix"]
TRIGGER_MODES = {0, 1, 2, 3, 4, 13, 14}
SEXES = {"M": (0, 1), "F": (1, 0), "FM": (1, 1)}

# A last field "*" lists the word in every lexicon language after the language's own words:
# company forms, the firm words of professions and academic or professional titles mean the
# same whatever the user's language.
SHARED = "*"
SHARED_KINDS = {"company", "title"}

LIBPOSTAL_FILES = {
    "street": ["street_types.txt"],
    "company": ["company_types.txt"],
    "title": ["personal_titles.txt"],
    "suffix": ["personal_suffixes.txt", "academic_degrees.txt"],
}


class ListError(Exception):
    pass


def fold(text):
    """The form two words are compared in: lower case, no punctuation, no accents."""
    text = unicodedata.normalize("NFD", text.lower())
    text = "".join(c for c in text if not unicodedata.combining(c))
    return re.sub(r"[^\w ]", "", text).strip()


def read_language(lang):
    """kind -> list of field lists, in file order; '@xx' lines name another language's section."""
    sections = {}
    kind = None
    path = os.path.join(LEXICON, lang + ".txt")
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            where = f"{path}:{number}"
            if "\r" in line:
                raise ListError(f"{where}: carriage return")
            m = re.fullmatch(r"\[(\w+)\]", line)
            if m:
                kind = m.group(1)
                if kind not in SUPPORT_KINDS + GENDER_KINDS:
                    raise ListError(f"{where}: unknown section {kind}")
                sections.setdefault(kind, [])
                continue
            if kind is None:
                raise ListError(f"{where}: word before the first section")
            fields = line.split("\t")
            if any(f != f.strip() or not f for f in fields):
                raise ListError(f"{where}: blank around a field or empty field: {line!r}")
            shared = fields[-1] == SHARED
            if shared:
                if kind not in SHARED_KINDS:
                    raise ListError(f"{where}: only {sorted(SHARED_KINDS)} words are listed in every language")
                fields = fields[:-1]
            sections[kind].append((fields, where, shared))
    return sections


def expand(all_sections, lang, kind, seen=()):
    """The entries of a section with '@xx' lines replaced by that language's entries."""
    out = []
    for fields, where, _ in all_sections[lang].get(kind, []):
        if fields[0].startswith("@"):
            other = fields[0][1:]
            if other not in LANGUAGES or other in seen or other == lang:
                raise ListError(f"{where}: bad reference {fields[0]}")
            out += [(f, w, True) for f, w, _ in expand(all_sections, other, kind, seen + (lang,))]
        else:
            out.append((fields, where, False))
    return out


def support_row(kind, fields, where):
    """(type, subType, code, stringVal, intVal) of one list line."""
    word = fields[0]
    code, mode = "", 0
    if kind == "street":
        if len(fields) != 2:
            raise ListError(f"{where}: a street word needs its abbreviation or '-'")
        code = "" if fields[1] == "-" else fields[1]
        # A one-letter abbreviation would mark every initial as a street.
        if code and len(fold(code).replace(" ", "")) < 2:
            raise ListError(f"{where}: abbreviation {code!r} is shorter than two letters")
    elif kind == "trigger":
        if len(fields) != 2 or not fields[1].isdigit() or int(fields[1]) not in TRIGGER_MODES:
            raise ListError(f"{where}: a trigger word needs a mode of {sorted(TRIGGER_MODES)}")
        mode = int(fields[1])
    elif len(fields) != 1:
        raise ListError(f"{where}: only the word is expected")
    if kind in LABEL_KINDS:
        if word != word.lower():
            raise ListError(f"{where}: labels are written in lower case")
        # Label lists are searched as text; short labels match inside other words.
        if len(word) < 3:
            raise ListError(f"{where}: label {word!r} is shorter than three characters")
    elif not fold(word) or len(word.replace(" ", "")) < 2:
        raise ListError(f"{where}: word {word!r} is shorter than two characters")
    return (kind, 0, code, word, mode)


def gender_row(kind, fields, where):
    if len(fields) != 2 or fields[1] not in SEXES:
        raise ListError(f"{where}: a {kind} needs its sexes: M, F or FM")
    word = fields[0]
    if kind == "title" and " " in word:
        # Names are matched on their first word only.
        raise ListError(f"{where}: a title must be one word")
    # A one-letter title is only taken in its abbreviated form ("M." for Monsieur).
    if len(fold(word)) < 2 and not (kind == "title" and word.endswith(".")):
        raise ListError(f"{where}: {kind} {word!r} is shorter than two letters")
    female, male = SEXES[fields[1]]
    return (word, female, male)


def libpostal_words(root, lang, kind):
    words = set()
    folder = os.path.join(root, LIBPOSTAL_LANGUAGE.get(lang, lang))
    for name in LIBPOSTAL_FILES.get(kind, []):
        path = os.path.join(folder, name)
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                for line in f:
                    words.update(fold(w) for w in line.strip().split("|") if w)
    return words


def shared_entries(all_sections, lang, kind):
    """The words of other languages listed in every language, in the order of LANGUAGES."""
    return [(fields, where, True)
            for other in LANGUAGES if other != lang
            for fields, where, shared in all_sections[other].get(kind, []) if shared]


def build(libpostal=None):
    all_sections = {lang: read_language(lang) for lang in LANGUAGES}
    support, genders = [], {k: [] for k in GENDER_KINDS}
    unknown = []
    for lang in LANGUAGES:
        for kind in SUPPORT_KINDS + GENDER_KINDS:
            entries = expand(all_sections, lang, kind) + shared_entries(all_sections, lang, kind)
            if not entries:
                raise ListError(f"{lang}: no {kind} words")
            known = libpostal_words(libpostal, lang, kind) if libpostal else set()
            seen = {}
            for fields, where, borrowed in entries:
                key = fold(fields[0]) if kind in GENDER_KINDS else fields[0].lower()
                if key in seen:
                    if borrowed:
                        continue  # the language's own word wins over the borrowed one
                    raise ListError(f"{where}: {fields[0]!r} repeats {seen[key]}")
                seen[key] = where
                if kind in GENDER_KINDS:
                    word, female, male = gender_row(kind, fields, where)
                    genders[kind].append((word, female, male, lang))
                else:
                    support.append(support_row(kind, fields, where) + (lang,))
                if known and not borrowed and kind in LIBPOSTAL_FILES:
                    forms = [fields[0]] + ([fields[1]] if kind == "street" and fields[1] != "-" else [])
                    for form in forms:
                        if fold(form) not in known:
                            unknown.append(f"{lang} {kind}: {form}")
    check_street_words_are_no_labels(support)
    return support, genders, unknown


def check_street_words_are_no_labels(support):
    """A street word among the address labels would be cut out of every street that holds it."""
    streets = {(lang, fold(word)) for kind, _, _, word, _, lang in support if kind == "street"}
    for kind, _, _, word, _, lang in support:
        if kind == "address" and (lang, fold(word)) in streets:
            raise ListError(f"{lang}: the street word {word!r} is also an address label")


def write_lines(path, rows):
    text = "".join("\t".join(str(v) for v in row) + "\n" for row in rows)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--out", default=os.path.join(HERE, "..", "..", "resources", "TextFiles"),
                        help="folder to write the files into")
    parser.add_argument("--libpostal", help="libpostal word-list folder to check the lists against")
    args = parser.parse_args()
    out = os.path.normpath(args.out)
    os.makedirs(out, exist_ok=True)
    try:
        support, genders, unknown = build(args.libpostal)
    except ListError as e:
        sys.exit(str(e))
    write_lines(os.path.join(out, "SupportData.txt"), support)
    write_lines(os.path.join(out, "Title.txt"), genders["title"])
    write_lines(os.path.join(out, "Suffix.txt"), genders["suffix"])
    if args.libpostal:
        print(f"{len(unknown)} curated forms that libpostal does not list:")
        for line in unknown:
            print("  " + line)
    print(f"{len(support)} lexicon words, {len(genders['title'])} titles, "
          f"{len(genders['suffix'])} suffixes -> {out}")


if __name__ == "__main__":
    main()
