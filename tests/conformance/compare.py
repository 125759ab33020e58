#!/usr/bin/python3
"""Compares Tracklore's reading of the corpus with mutagen's and TagLib's.

    compare.py CORPUS_DIR

Reads CORPUS_DIR/manifest.tsv (file, writer, what), tracklore.csv (one row
per file from Tracklore's batch mode) and taglib.jsonl (taglib_tool read);
mutagen reads the files itself. A value counts as equal when, after
normalising presentation only, it equals TagLib's or mutagen's value.
Prints a summary by writer and by field, then every mismatch. Exit status 1
when the share of equal values is below MIN_PERCENT (default 99.5).
"""
import csv
import json
import os
import re
import sys
from collections import Counter, defaultdict

from mutagen.id3 import ID3, ID3NoHeaderError

CORPUS = sys.argv[1]
FIELDS = ["Title", "Artist", "Album", "Year", "Track", "Genre", "Comment", "AlbumArtist", "Disc", "DiscTotal",
          "TrackTotal", "Composer", "Tag:REPLAYGAIN_TRACK_GAIN"]
NUMBERS = {"Track", "Disc", "DiscTotal", "TrackTotal"}
RG = "REPLAYGAIN_TRACK_GAIN"

# Tracklore shows its own spellings of these genre-table names (known, deliberate).
TABLE_SPELLINGS = {"progessiverock": "progressiverock", "psychadelic": "psychedelic", "dancehall": "dancehall",
                   "acapella": "acappella"}


def leading_number(text):
    m = re.match(r"\s*(\d+)", text or "")
    return int(m.group(1)) if m else 0


def after_slash(text):
    text = text or ""
    return leading_number(text.split("/", 1)[1]) if "/" in text else 0


def norm(field, value):
    value = "" if value is None else str(value)
    if field in NUMBERS:
        return str(leading_number(value))
    value = value.strip(" ")
    if field == "Year":
        m = re.search(r"\d{4}", value)
        return m.group(0) if m else ("" if value == "0" else value)
    if field == "Genre":
        # Tracklore writes "Unknown" where no genre is tagged.
        g = re.sub(r"[\s\-_]", "", value.casefold())
        return "" if g == "unknown" else TABLE_SPELLINGS.get(g, g)
    return value


# --- the references ----------------------------------------------------------

def taglib_values(rec):
    props = rec.get("properties", {})

    def first(key):
        v = props.get(key)
        return v[0] if v else ""

    track_total = after_slash(first("TRACKNUMBER")) or leading_number(first("TRACKTOTAL")) or \
        leading_number(first("TOTALTRACKS"))
    disc_total = after_slash(first("DISCNUMBER")) or leading_number(first("DISCTOTAL")) or \
        leading_number(first("TOTALDISCS"))
    return {
        "Title": rec.get("title", ""), "Artist": rec.get("artist", ""), "Album": rec.get("album", ""),
        "Year": str(rec.get("year", 0) or ""), "Track": str(rec.get("track", 0)), "Genre": rec.get("genre", ""),
        "Comment": rec.get("comment", ""), "AlbumArtist": first("ALBUMARTIST"),
        "Disc": str(leading_number(first("DISCNUMBER"))), "DiscTotal": str(disc_total),
        "TrackTotal": str(track_total), "Composer": first("COMPOSER"), "Tag:" + RG: first(RG),
    }


def mutagen_values(path):
    """mutagen's ID3 merges an ID3v1 tag's values into frames the ID3v2 tag
    lacks (ID3v1's comment as COMM 'ID3v1 Comment'). The comment is the first
    COMM frame without a description, or that ID3v1 one."""
    try:
        tags = ID3(path)
    except ID3NoHeaderError:
        return {}
    except Exception as e:  # a tag mutagen refuses
        return {"error": f"{type(e).__name__}: {e}"}

    def text(fid):
        frame = tags.get(fid)
        return str(frame.text[0]) if frame is not None and frame.text else ""

    comment = ""
    for frame in tags.getall("COMM"):
        if frame.desc in ("", "ID3v1 Comment"):
            comment = str(frame.text[0]) if frame.text else ""
            break
    rg = ""
    for frame in tags.getall("TXXX"):
        if frame.desc.strip().upper() == RG:
            rg = str(frame.text[0]) if frame.text else ""
            break
    genre = ""
    if "TCON" in tags:
        genres = tags["TCON"].genres
        genre = genres[0] if genres else ""
    trck, tpos = text("TRCK"), text("TPOS")
    return {
        "Title": text("TIT2"), "Artist": text("TPE1"), "Album": text("TALB"), "Year": text("TDRC"),
        "Track": str(leading_number(trck)), "Genre": genre, "Comment": comment, "AlbumArtist": text("TPE2"),
        "Disc": str(leading_number(tpos)), "DiscTotal": str(after_slash(tpos)),
        "TrackTotal": str(after_slash(trck)), "Composer": text("TCOM"), "Tag:" + RG: rg,
    }


# --- reading -----------------------------------------------------------------

def main():
    writers = {}
    with open(os.path.join(CORPUS, "manifest.tsv"), encoding="utf-8") as f:
        for line in f:
            name, writer, what = line.rstrip("\n").split("\t")
            writers[name] = (writer, what)
    ours = {}
    with open(os.path.join(CORPUS, "tracklore.csv"), encoding="utf-8", newline="") as f:
        for row in csv.reader(f):
            if row:
                ours[row[0]] = dict(zip(FIELDS, row[1:]))
    taglib = {}
    with open(os.path.join(CORPUS, "taglib.jsonl"), encoding="utf-8", errors="surrogateescape") as f:
        for line in f:
            rec = json.loads(line)
            taglib[os.path.basename(rec["file"])] = taglib_values(rec)

    total = Counter()
    equal = Counter()
    by_writer = defaultdict(Counter)
    by_field = defaultdict(Counter)
    mismatches = []
    one_only = []  # equal to one reference while the two disagree
    agree = Counter()
    for name in sorted(writers):
        writer, what = writers[name]
        mine = ours.get(name)
        if mine is None:
            mismatches.append((name, writer, "(file)", "missing from Tracklore's document", "", ""))
            continue
        t = taglib.get(name, {})
        m = mutagen_values(os.path.join(CORPUS, name))
        for field in FIELDS:
            o = norm(field, mine.get(field, ""))
            tv, mv = norm(field, t.get(field, "")), norm(field, m.get(field, ""))
            ok = o in (tv, mv)
            agree[(o == tv) + 2 * (o == mv)] += 1
            if ok and tv != mv:
                one_only.append((name, writer, field, mine.get(field, ""), t.get(field, ""),
                                 m.get("error") or m.get(field, "")))
            for c in (total, by_writer[writer], by_field[field]):
                c["values"] += 1
                c["equal"] += ok
            if not ok:
                mismatches.append((name, writer, field, mine.get(field, ""), t.get(field, ""),
                                   m.get("error") or m.get(field, "")))

    values = sum(c["values"] for c in by_writer.values())
    eq = sum(c["equal"] for c in by_writer.values())
    pct = 100.0 * eq / values if values else 0.0
    print(f"files {len(writers)}, values {values}, equal to a reference {eq} ({pct:.2f}%)")
    print(f"  equal to both {agree[3]}, to TagLib only {agree[1]}, to mutagen only {agree[2]}, to neither {agree[0]}")
    print("\nby writer:")
    for writer, c in sorted(by_writer.items()):
        files = sum(1 for w, _ in writers.values() if w == writer)
        print(f"  {writer:12} {files:4} files  {c['equal']:5}/{c['values']:<5} {100.0 * c['equal'] / c['values']:6.2f}%")
    print("\nby field:")
    for field in FIELDS:
        c = by_field[field]
        print(f"  {field:28} {c['equal']:5}/{c['values']:<5} {100.0 * c['equal'] / c['values']:6.2f}%")
    print(f"\nmismatches ({len(mismatches)}): file | writer | field | Tracklore | TagLib | mutagen")

    def show(v):
        s = repr(v) if any(ord(ch) < 32 or 0xD800 <= ord(ch) <= 0xDFFF for ch in str(v)) else str(v)
        return s if len(s) <= 70 else s[:67] + "..."
    for name, writer, field, o, tv, mv in mismatches:
        print(f"  {name} | {writer} | {field} | {show(o)} | {show(tv)} | {show(mv)}")
    print(f"\nequal to one reference only, the references disagreeing ({len(one_only)}):")
    for name, writer, field, o, tv, mv in one_only:
        print(f"  {name} | {writer} | {field} | {show(o)} | {show(tv)} | {show(mv)}")
    return 0 if pct >= float(os.environ.get("MIN_PERCENT", "99.5")) else 1


sys.exit(main())
