#!/usr/bin/env python3
"""Fills msgstr entries of a .po file from a JSON map of English text to translation.

  scripts/po-fill.py LANG.po TRANSLATIONS.json

Entries already translated are kept; the .po is rewritten in place. Used when a language's
translations are written as a table; msgmerge keeps them up to date afterwards.
"""
import json
import re
import sys


def quoted(text):
    return '"' + text.replace('\\', '\\\\').replace('"', '\\"').replace('\n', '\\n') + '"'


def quoted_lines(text):
    """A text of several lines the way msgcat writes it: "" and then one quoted line each."""
    lines = re.findall(r"[^\n]*\n|[^\n]+", text)
    if len(lines) < 2:
        return [quoted(text)]
    return ['""'] + [quoted(line) for line in lines]


def unquoted(lines):
    joined = "".join(re.match(r'\s*"(.*)"\s*$', line).group(1) for line in lines)
    return re.sub(r'\\(.)', lambda m: {"n": "\n", "t": "\t"}.get(m.group(1), m.group(1)), joined)


def main(po_path, table_path):
    table = json.load(open(table_path, encoding="utf-8"))
    lines = open(po_path, encoding="utf-8").read().split("\n")
    out, i = [], 0
    missing = []
    while i < len(lines):
        line = lines[i]
        if line.startswith("msgid "):
            ids = [line[6:]]
            i += 1
            while i < len(lines) and lines[i].startswith('"'):
                ids.append(lines[i])
                i += 1
            english = unquoted(ids)
            out.append("msgid " + ids[0])
            out.extend(ids[1:])
            # Plural entries (msgid_plural, msgstr[N]) are left as they are: fill them by hand.
            if i < len(lines) and lines[i].startswith("msgid_plural "):
                while i < len(lines) and lines[i] and not lines[i].startswith("msgid "):
                    out.append(lines[i])
                    i += 1
                continue
            strs = [lines[i][7:]]
            i += 1
            while i < len(lines) and lines[i].startswith('"'):
                strs.append(lines[i])
                i += 1
            if english and unquoted(strs) == "":
                if english in table:
                    first, *rest = quoted_lines(table[english])
                    out.append("msgstr " + first)
                    out.extend(rest)
                else:
                    missing.append(english)
                    out.append("msgstr " + strs[0])
                    out.extend(strs[1:])
            else:
                out.append("msgstr " + strs[0])
                out.extend(strs[1:])
            continue
        out.append(line)
        i += 1
    open(po_path, "w", encoding="utf-8").write("\n".join(out))
    for english in missing:
        print(f"po-fill: no translation for {english!r}", file=sys.stderr)
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
