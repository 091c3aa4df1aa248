"""Names a TrueType file's family as its package names it.

Some packaged static faces carry the name of the variable font's default instance
("Nunito ExtraLight" for Nunito); the saver looks families up by their real name.
Usage: set_font_family.py INPUT.ttf OUTPUT.ttf FAMILY
"""
import sys

from fontTools.ttLib import TTFont

FAMILY, SUBFAMILY, FULL_NAME, POSTSCRIPT_NAME, TYPOGRAPHIC_FAMILY, TYPOGRAPHIC_SUBFAMILY = 1, 2, 4, 6, 16, 17


def main(source, target, family):
    font = TTFont(source)
    names = font["name"]
    subfamily = names.getDebugName(TYPOGRAPHIC_SUBFAMILY) or names.getDebugName(SUBFAMILY) or "Regular"
    full_name = family if subfamily == "Regular" else f"{family} {subfamily}"
    postscript = f"{family}-{subfamily}".replace(" ", "")
    for record in names.names:
        if record.nameID in (FAMILY, TYPOGRAPHIC_FAMILY):
            record.string = family
        elif record.nameID == FULL_NAME:
            record.string = full_name
        elif record.nameID == POSTSCRIPT_NAME:
            record.string = postscript
    font.save(target)


if __name__ == "__main__":
    main(*sys.argv[1:4])
