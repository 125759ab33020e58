#!/usr/bin/python3
"""Writes the tag-conformance corpus: one short MPEG file per (writer, setting,
value set), tagged by the independent writers found on the machine, plus
hand-made edge cases.

    make_corpus.py OUTDIR TAGLIB_TOOL

Writes OUTDIR/*.mp3 and OUTDIR/manifest.tsv (file, writer, what it shows).
A writer that is not installed is skipped with a note on standard error.
"""
import os
import shutil
import struct
import subprocess
import sys
import zlib

from mutagen import id3
from mutagen.id3 import ID3

OUT = sys.argv[1]
TAGLIB_TOOL = sys.argv[2]
HERE = os.path.dirname(os.path.abspath(__file__))
manifest = []

# The values written. Fields left out of a set are not written at all.
# "l1" marks sets that Latin-1-only writers can store.
SETS = [
    dict(title="Blue Corridor", artist="Felix Armand", album="Night Trains", year="1998", track="3", total="12",
         genre="Rock", comment="first pressing", albumartist="Felix Armand", disc="1", disctotal="2",
         composer="F. Armand", rg="-6.48 dB"),
    dict(title="Café Müller", artist="Pina Bausch Ensemble", album="Tanztheater", year="1978", track="1",
         genre="Classical", comment="Wuppertal", composer="Henry Purcell", rg="+1.20 dB"),
    dict(title="Für Elise", artist="Ludwig van Beethoven", album="Bagatellen", year="1810", track="25", total="25",
         genre="Classical", comment="WoO 59", albumartist="Alfred Brendel", disc="2", disctotal="3",
         composer="Beethoven"),
    dict(title="Smörgåsbord Blues", artist="Åsa Ölund", album="Nordiska Röster", year="2004", track="7",
         genre="Blues", comment="live i Göteborg", albumartist="Various Artists", rg="-3.10 dB"),
    dict(title="Naïve Señor", artist="José Piñera", album="Mañana Será", year="2011", track="2", total="10",
         genre="Latin", comment="¿por qué no?", disc="1", composer="José Piñera"),
    dict(title="Déjà vu", artist="Zoë Beaulieu", album="Ça plane", year="1977", track="4", genre="Pop",
         comment="« édition spéciale »", albumartist="Zoë Beaulieu", rg="-7.00 dB"),
    dict(title='Feel It (From "Invincible")', artist="The Tin Orchard", album="Quotes & Commas", year="2001",
         track="9", total="14", genre="Funk", comment='said "hello", twice', composer="O'Brien"),
    dict(title="Rain, Steam and Speed", artist="Crosby, Stills & Nash", album="Rock & Roll <Live>", year="1970",
         track="11", genre="Folk-Rock", comment="a, b; c", albumartist="CSN", disc="1", disctotal="1"),
    dict(title="Grid Down", artist="Quiet Engine", album="Low Voltage", year="2019", track="5", total="5",
         genre="Electronic", comment="", rg="-9.87 dB"),
    dict(title="Ísland í dag", artist="Björk Guðmundsdóttir", album="Vespertine", year="2001", track="6",
         genre="Alternative", comment="Reykjavík", composer="Björk", albumartist="Björk"),
    dict(title="Ørsted Ærø", artist="Søren Kierkegaard Band", album="Æblegrød", year="1995", track="12", total="12",
         genre="Jazz", comment="©1995 ®", disc="3", disctotal="4"),
    dict(title="Señorita ½", artist="Los Niños ±", album="Año Nuevo", year="1989", track="1", total="1",
         genre="Salsa", comment="×2 ÷3 °C", composer="Tomás Álvarez", rg="+0.50 dB"),
    dict(title="Zażółć gęślą jaźń", artist="Łódzcy Śpiewacy", album="Żółta Płyta", year="2008", track="3",
         genre="Folk", comment="Łódź", albumartist="Różni Wykonawcy", disc="1", disctotal="2"),
    dict(title="Škoda Čeština", artist="Dvořák Kvartet", album="Příběh", year="1893", track="8", total="9",
         genre="Classical", comment="Opus 96", composer="Antonín Dvořák"),
    dict(title="Пісня про рушник", artist="Дмитро Гнатюк", album="Українські пісні", year="1960", track="2",
         genre="Folk", comment="вінілова платівка", composer="Платон Майборода", rg="-2.25 dB"),
    dict(title="Звёздная ночь", artist="Кино", album="Группа крови", year="1988", track="1", total="11",
         genre="Rock", comment="Виктор Цой", albumartist="Кино", disc="1", disctotal="1"),
    dict(title="Ελληνικό Τραγούδι", artist="Μίκης Θεοδωράκης", album="Ζορμπάς", year="1964", track="5",
         genre="Soundtrack", comment="Αθήνα", composer="Μίκης Θεοδωράκης"),
    dict(title="東京の夜", artist="山田太郎", album="夜の歌", year="2015", track="4", total="10", genre="J-Pop",
         comment="初回限定盤", albumartist="山田太郎", rg="-8.01 dB"),
    dict(title="서울의 봄", artist="김민수", album="봄날", year="2020", track="7", genre="K-Pop",
         comment="디지털 싱글", disc="2", disctotal="2"),
    dict(title="שיר ישן", artist="אריק איינשטיין", album="שירים", year="1972", track="3", genre="Folk",
         comment="תל אביב", composer="שלום חנוך"),
    dict(title="أغنية الصباح", artist="فيروز", album="الأغاني", year="1967", track="6", total="8",
         genre="World Music", comment="بيروت", albumartist="فيروز"),
    dict(title="大海 Ocean", artist="张雨生", album="大海", year="1992", track="1", genre="Pop",
         comment="台北", composer="陈大力", rg="-5.55 dB"),
    dict(title="Music 🎵 Notes", artist="Emoji 😀 Band", album="Astral 🌌 Plane", year="2021", track="2",
         total="3", genre="Pop", comment="beyond the BMP 🎶", albumartist="😀", disc="1"),
    dict(title="İstanbul'da Sonbahar", artist="Teoman Yakupoğlu", album="Gönülçelen", year="2000", track="10",
         genre="Rock", comment="şarkı", composer="Teoman"),
    dict(title="A very long title that goes well past the thirty bytes of the old tag",
         artist="An Artist With A Rather Long Name As Well", album="The Album Title That Never Ends, Part Two",
         year="2013", track="99", total="120", genre="Ambient", comment="x" * 120, albumartist="Long Names Ltd.",
         disc="10", disctotal="12", composer="Somebody With Three Names", rg="-12.00 dB"),
    dict(title="Small Hours", artist="Ada Winter", album="Small Hours", year="2020", track="1", genre="Ambient",
         comment="no extras"),
    dict(title="Brass Lantern", artist="Okoro Brass Collective", album="Night Market", year="1979", track="1",
         total="4", genre="Jazz", comment="big band", disc="1", disctotal="1", rg="+2.00 dB"),
    dict(title="Kites over the Marsh", artist="Tin Orchard", album="Marshland", year="2012", track="2",
         genre="Indie", comment="demo", albumartist="Tin Orchard", composer="J. Rowe"),
    dict(title="Progress", artist="Yes-ish", album="Close to the Hedge", year="1972", track="1", total="3",
         genre="Progressive Rock", comment="side one"),
    dict(title="Psychedelic Sunrise", artist="Lava Lamp", album="Groovy", year="1967", track="4",
         genre="Psychedelic", comment="mono mix", rg="-4.40 dB"),
    dict(title="Straße nach Süden", artist="Die Ärzte-ähnlichen", album="Grüße", year="1996", track="13",
         total="15", genre="Punk", comment="Größe", albumartist="Die Ärzte-ähnlichen", disc="2", disctotal="2",
         composer="Farin Über"),
    dict(title="Mi Corazón", artist="Maná", album="Cuando los Ángeles Lloran", year="1995", track="5",
         genre="Latin", comment="México", composer="Fher Olvera"),
]


def latin1_only(vs):
    try:
        for v in vs.values():
            v.encode("latin-1")
        return True
    except UnicodeEncodeError:
        return False


L1_SETS = [s for s in SETS if latin1_only(s)]


def track_text(vs):
    return vs["track"] + ("/" + vs["total"] if vs.get("total") else "")


def disc_text(vs):
    if "disc" not in vs:
        return None
    return vs["disc"] + ("/" + vs["disctotal"] if vs.get("disctotal") else "")


def have(tool):
    if shutil.which(tool):
        return True
    print(f"note: {tool} not found, its files are left out", file=sys.stderr)
    return False


def run(args, **kw):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, **kw)


WAV = os.path.join(OUT, ".base.wav")
BASE = os.path.join(OUT, ".base.mp3")


def fresh(name):
    path = os.path.join(OUT, name)
    shutil.copyfile(BASE, path)
    return path


def note(path, writer, what):
    manifest.append((os.path.basename(path), writer, what))


def make_base():
    run(["ffmpeg", "-nostdin", "-y", "-loglevel", "error", "-f", "lavfi", "-i",
         "sine=frequency=440:duration=1:sample_rate=16000", "-ac", "1", WAV])
    run(["lame", "--quiet", "-b", "8", "-t", WAV, BASE])


# --- writers -------------------------------------------------------------

def write_id3lib(sets):
    if not have("id3v2"):
        return
    for i, vs in enumerate(sets):
        path = fresh(f"id3lib-{i:02}.mp3")
        args = ["id3v2", "-t", vs["title"], "-a", vs["artist"], "-A", vs["album"], "-y", vs["year"],
                "-T", track_text(vs), "-g", vs["genre"], "-c", vs["comment"]]
        if "albumartist" in vs:
            args += ["--TPE2", vs["albumartist"]]
        if disc_text(vs):
            args += ["--TPOS", disc_text(vs)]
        if "composer" in vs:
            args += ["--TCOM", vs["composer"]]
        if "rg" in vs:
            args += ["--TXXX", "REPLAYGAIN_TRACK_GAIN:" + vs["rg"]]
        # id3lib stores the bytes of its arguments as Latin-1 text.
        run([a.encode("latin-1") for a in args] + [path.encode()])
        note(path, "id3lib", "id3v2 tool, v2.3 + v1, Latin-1 arguments")
    for i, vs in enumerate(SETS[:6]):
        path = fresh(f"id3lib-v1only-{i:02}.mp3")
        run([a.encode("cp1252", "replace") for a in
             ["id3v2", "-1", "-t", vs["title"], "-a", vs["artist"], "-A", vs["album"], "-y", vs["year"],
              "-T", vs["track"], "-g", vs["genre"], "-c", vs["comment"]]] + [path.encode()])
        note(path, "id3lib", "id3v2 tool, ID3v1 only")


def write_eyed3(sets):
    if not have("eyeD3"):
        return
    configs = [("2.3", "utf16"), ("2.4", "utf8"), ("2.4", "utf16"), ("2.3", "latin1"), ("2.4", "utf16-be")]
    n = 0
    for version, enc in configs:
        chosen = L1_SETS if enc == "latin1" else sets
        for vs in chosen[n % 3::3]:
            path = fresh(f"eyed3-{version}-{enc}-{n:02}.mp3")
            esc = lambda s: s.replace(":", "\\:")
            args = ["eyeD3", "--quiet", "--no-color", f"--to-v{version}", "--encoding", enc,
                    "-t", vs["title"], "-a", vs["artist"], "-A", vs["album"], "-Y", vs["year"],
                    "-n", vs["track"], "-G", vs["genre"], "-c", esc(vs["comment"])]
            if vs.get("total"):
                args += ["-N", vs["total"]]
            if "albumartist" in vs:
                args += ["-b", vs["albumartist"]]
            if "disc" in vs:
                args += ["-d", vs["disc"]]
            if vs.get("disctotal"):
                args += ["-D", vs["disctotal"]]
            if "composer" in vs:
                args += ["--text-frame", "TCOM:" + esc(vs["composer"])]
            if "rg" in vs:
                args += ["--user-text-frame", "REPLAYGAIN_TRACK_GAIN:" + vs["rg"]]
            run(args + [path])
            note(path, "eyeD3", f"v{version} {enc}")
            n += 1


def write_mid3v2(sets):
    if not have("mid3v2"):
        return
    for i, vs in enumerate(sets):
        path = fresh(f"mid3v2-{i:02}.mp3")
        args = ["mid3v2", "-t", vs["title"], "-a", vs["artist"], "-A", vs["album"], "-y", vs["year"],
                "-T", track_text(vs), "-g", vs["genre"], "-c", vs["comment"].replace(":", "\\:")]
        if "albumartist" in vs:
            args += ["--TPE2", vs["albumartist"]]
        if disc_text(vs):
            args += ["--TPOS", disc_text(vs)]
        if "composer" in vs:
            args += ["--TCOM", vs["composer"]]
        if "rg" in vs:
            args += ["--TXXX", "REPLAYGAIN_TRACK_GAIN:" + vs["rg"]]
        run(args + [path])
        note(path, "mid3v2", "v2.4 UTF-8")


def mutagen_frames(vs, enc):
    f = [id3.TIT2(encoding=enc, text=vs["title"]), id3.TPE1(encoding=enc, text=vs["artist"]),
         id3.TALB(encoding=enc, text=vs["album"]), id3.TDRC(encoding=enc, text=vs["year"]),
         id3.TRCK(encoding=enc, text=track_text(vs)), id3.TCON(encoding=enc, text=vs["genre"]),
         id3.COMM(encoding=enc, lang="eng", desc="", text=vs["comment"])]
    if "albumartist" in vs:
        f.append(id3.TPE2(encoding=enc, text=vs["albumartist"]))
    if disc_text(vs):
        f.append(id3.TPOS(encoding=enc, text=disc_text(vs)))
    if "composer" in vs:
        f.append(id3.TCOM(encoding=enc, text=vs["composer"]))
    if "rg" in vs:
        f.append(id3.TXXX(encoding=enc, desc="REPLAYGAIN_TRACK_GAIN", text=vs["rg"]))
    return f


def write_mutagen(sets):
    configs = [(3, 0), (3, 1), (4, 0), (4, 1), (4, 2), (4, 3)]
    n = 0
    for version, enc in configs:
        chosen = L1_SETS if enc == 0 else sets
        for vs in chosen[n % 4::4]:
            path = fresh(f"mutagen-2{version}-enc{enc}-{n:02}.mp3")
            tag = ID3()
            for frame in mutagen_frames(vs, enc):
                tag.add(frame)
            tag.save(path, v2_version=version, v1=2 if n % 2 else 0)
            note(path, "mutagen", f"API v2.{version} encoding {enc}" + (" + v1" if n % 2 else ""))
            n += 1


def write_ffmpeg(sets):
    if not have("ffmpeg"):
        return
    n = 0
    for version in ("3", "4"):
        for vs in sets[int(version) % 2::2]:
            path = os.path.join(OUT, f"ffmpeg-v2{version}-{n:02}.mp3")
            meta = {"title": vs["title"], "artist": vs["artist"], "album": vs["album"], "date": vs["year"],
                    "track": track_text(vs), "genre": vs["genre"], "comment": vs["comment"]}
            if "albumartist" in vs:
                meta["album_artist"] = vs["albumartist"]
            if disc_text(vs):
                meta["disc"] = disc_text(vs)
            if "composer" in vs:
                meta["composer"] = vs["composer"]
            if "rg" in vs:
                meta["REPLAYGAIN_TRACK_GAIN"] = vs["rg"]
            args = ["ffmpeg", "-nostdin", "-y", "-loglevel", "error", "-i", BASE, "-c", "copy",
                    "-map_metadata", "-1", "-id3v2_version", version, "-write_id3v1", "1" if n % 3 == 0 else "0"]
            for k, v in meta.items():
                args += ["-metadata", f"{k}={v}"]
            run(args + [path])
            note(path, "ffmpeg", f"-id3v2_version {version}" + (" + v1" if n % 3 == 0 else ""))
            n += 1


def write_kid3(sets):
    if not have("kid3-cli"):
        return
    for i, vs in enumerate(sets):
        if any('"' in v or "\\" in v for v in vs.values()):
            continue
        path = fresh(f"kid3-{i:02}.mp3")
        fields = [("title", vs["title"]), ("artist", vs["artist"]), ("album", vs["album"]),
                  ("date", vs["year"]), ("track number", track_text(vs)), ("genre", vs["genre"]),
                  ("comment", vs["comment"])]
        if "albumartist" in vs:
            fields.append(("album artist", vs["albumartist"]))
        if disc_text(vs):
            fields.append(("disc number", disc_text(vs)))
        if "composer" in vs:
            fields.append(("composer", vs["composer"]))
        if "rg" in vs:
            fields.append(("REPLAYGAIN_TRACK_GAIN", vs["rg"]))
        args = ["kid3-cli", "-c", "tag 2"]
        for k, v in fields:
            args += ["-c", f'set "{k}" "{v}"']
        run(args + [path], env=dict(os.environ, QT_QPA_PLATFORM="offscreen", LANG="C.UTF-8"))
        note(path, "kid3-cli", "default settings (v2.3)")


def write_lame(sets):
    if not have("lame"):
        return
    n = 0
    for mode in ("latin1", "utf16", "v1only", "both"):
        chosen = L1_SETS if mode in ("latin1", "v1only", "both") else sets
        for vs in chosen[n % 3::3]:
            path = os.path.join(OUT, f"lame-{mode}-{n:02}.mp3")
            args = ["lame", "--quiet", "-b", "8", "-t"]
            if mode == "v1only":
                args.append("--id3v1-only")
            elif mode == "both":
                args.append("--add-id3v2")
            else:
                args += ["--id3v2-only", "--id3v2-utf16" if mode == "utf16" else "--id3v2-latin1"]
            args += ["--tt", vs["title"], "--ta", vs["artist"], "--tl", vs["album"], "--ty", vs["year"],
                     "--tn", track_text(vs) if mode != "v1only" else vs["track"], "--tg", vs["genre"],
                     "--tc", vs["comment"], "--ignore-tag-errors"]
            if mode != "v1only":
                if "albumartist" in vs:
                    args += ["--tv", "TPE2=" + vs["albumartist"]]
                if disc_text(vs):
                    args += ["--tv", "TPOS=" + disc_text(vs)]
                if "composer" in vs:
                    args += ["--tv", "TCOM=" + vs["composer"]]
                if "rg" in vs:
                    args += ["--tv", "TXXX=REPLAYGAIN_TRACK_GAIN=" + vs["rg"]]
            run(args + [WAV, path], env=dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8"))
            note(path, "lame", mode)
            n += 1


def write_mp3tag(sets):
    try:
        run(["perl", "-MMP3::Tag", "-e", "1"])
    except subprocess.CalledProcessError:
        print("note: Perl MP3::Tag not found, its files are left out", file=sys.stderr)
        return
    for i, vs in enumerate(sets):
        path = fresh(f"mp3tag-{i:02}.mp3")
        v24 = "1" if i % 3 == 2 else "0"
        args = ["perl", os.path.join(HERE, "mp3tag_write.pl"), path, v24,
                "title", vs["title"], "artist", vs["artist"], "album", vs["album"], "year", vs["year"],
                "track", track_text(vs), "genre", vs["genre"], "comment", vs["comment"]]
        if "albumartist" in vs:
            args += ["TPE2", vs["albumartist"]]
        if disc_text(vs):
            args += ["TPOS", disc_text(vs)]
        if "composer" in vs:
            args += ["TCOM", vs["composer"]]
        if "rg" in vs:
            args += ["TXXX[REPLAYGAIN_TRACK_GAIN]", vs["rg"]]
        run(args)
        note(path, "MP3::Tag", "v2.4 + v1" if v24 == "1" else "v2.3 + v1")


def write_taglib(sets):
    n = 0
    for version, enc in (("3", "utf16"), ("4", "utf8"), ("4", "latin1"), ("3", "latin1")):
        chosen = L1_SETS if enc == "latin1" else sets
        for vs in chosen[n % 3::3]:
            path = fresh(f"taglib-v2{version}-{enc}-{n:02}.mp3")
            props = [f"TITLE={vs['title']}", f"ARTIST={vs['artist']}", f"ALBUM={vs['album']}",
                     f"DATE={vs['year']}", f"TRACKNUMBER={track_text(vs)}", f"GENRE={vs['genre']}",
                     f"COMMENT={vs['comment']}"]
            if "albumartist" in vs:
                props.append(f"ALBUMARTIST={vs['albumartist']}")
            if disc_text(vs):
                props.append(f"DISCNUMBER={disc_text(vs)}")
            if "composer" in vs:
                props.append(f"COMPOSER={vs['composer']}")
            if "rg" in vs:
                props.append(f"REPLAYGAIN_TRACK_GAIN={vs['rg']}")
            run([TAGLIB_TOOL, "write", path, version, enc] + props)
            note(path, "TagLib", f"v2.{version} {enc}")
            n += 1


# --- hand-made edge cases --------------------------------------------------

def syncsafe(n):
    return bytes([(n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F])


def raw_frame(version, fid, data, flags=b"\0\0", plain_size=False):
    if version == 2:
        return fid.encode() + struct.pack(">I", len(data))[1:] + data
    size = struct.pack(">I", len(data)) if version == 3 or plain_size else syncsafe(len(data))
    return fid.encode() + size + flags + data


def raw_tag(version, frames, flags=0, padding=32, extra=b""):
    body = extra + b"".join(frames) + b"\0" * padding
    return b"ID3" + bytes([version, 0, flags]) + syncsafe(len(body)) + body


def text(enc, s, version=4):
    codec = {0: "latin-1", 1: "utf-16", 2: "utf-16-be", 3: "utf-8"}[enc]
    return bytes([enc]) + s.encode(codec)


def v1(title="", artist="", album="", year="", comment="", track=None, genre=255, codec="cp1252"):
    def fit(s, n):
        return s.encode(codec)[:n].ljust(n, b"\0")
    if track is None:
        tail = fit(comment, 30)
    else:
        tail = fit(comment, 28) + b"\0" + bytes([track])
    return b"TAG" + fit(title, 30) + fit(artist, 30) + fit(album, 30) + fit(year, 4) + tail + bytes([genre])


def audio():
    with open(BASE, "rb") as f:
        return f.read()


def edge_raw(name, what, head=b"", tail=b""):
    path = os.path.join(OUT, f"edge-{name}.mp3")
    with open(path, "wb") as f:
        f.write(head + audio() + tail)
    note(path, "hand-made", what)


def edge_mutagen(name, what, frames, version=4, v1mode=0, then=None):
    path = fresh(f"edge-{name}.mp3")
    tag = ID3()
    for frame in frames:
        tag.add(frame)
    tag.save(path, v2_version=version, v1=v1mode)
    if then:
        then(path)
    note(path, "hand-made", what)


def append(data):
    def go(path):
        with open(path, "ab") as f:
            f.write(data)
    return go


def basic(enc=3, **kw):
    vs = dict(title="Edge Title", artist="Edge Artist", album="Edge Album", year="2002", track="4", genre="Jazz")
    vs.update(kw)
    out = []
    for fid, key in (("TIT2", "title"), ("TPE1", "artist"), ("TALB", "album"), ("TDRC", "year"),
                     ("TRCK", "track"), ("TCON", "genre")):
        if vs.get(key) is not None:
            out.append(getattr(id3, fid)(encoding=enc, text=vs[key]))
    return out


def write_edges():
    # Multiple values: v2.4 separates them with NUL, v2.3 (mutagen) with "/".
    edge_mutagen("multi-24", "v2.4 multi-value title/artist/genre",
                 [id3.TIT2(encoding=3, text=["First Value", "Second Value"]),
                  id3.TPE1(encoding=3, text=["Artist One", "Artist Two", "Artist Three"]),
                  id3.TCON(encoding=3, text=["Rock", "Pop"]), id3.TALB(encoding=3, text="Multi")])
    edge_mutagen("multi-24-utf16", "v2.4 UTF-16 multi-value",
                 [id3.TIT2(encoding=1, text=["Première", "Zweite"]),
                  id3.TPE1(encoding=1, text=["Ünö", "Dós"]), id3.TCOM(encoding=1, text=["Bach", "Händel"])])
    edge_mutagen("multi-23", "v2.3 multi-value joined with /",
                 [id3.TPE1(encoding=1, text=["Artist One", "Artist Two"]), id3.TIT2(encoding=1, text="Song")],
                 version=3)
    # Long texts.
    edge_mutagen("long-texts", "title 600 and comment 3000 characters",
                 basic(title="Long " * 120, artist="Ä" * 300) +
                 [id3.COMM(encoding=1, lang="eng", desc="", text="Comment line. " * 220)])
    # Characters beyond U+FFFF in each Unicode encoding.
    for enc in (1, 2, 3):
        edge_mutagen(f"astral-enc{enc}", f"emoji and CJK extension B, encoding {enc}",
                     basic(enc=enc, title="𝄞 Clef 🎸", artist="𠀋𠂢 Ext-B", album="🎵🎶"))
    edge_mutagen("astral-23", "emoji in v2.3 UTF-16", basic(enc=1, title="🎹 Keys", artist="Ünicode 😀"), version=3)
    # Empty frames: an empty title frame, an empty album frame with an ID3v1 album behind.
    edge_mutagen("empty-frames", "empty TIT2 and TALB beside an ID3v1 tag",
                 basic(title="", album=""), v1mode=0,
                 then=append(v1("V1 Title", "V1 Artist", "V1 Album", "1999", "v1 comment", 7, 8)))
    edge_mutagen("empty-comment", "COMM with empty text", basic() +
                 [id3.COMM(encoding=3, lang="eng", desc="", text="")])
    # Described comments.
    edge_mutagen("comm-described-first", "iTunNORM comment before a plain one",
                 basic() + [id3.COMM(encoding=0, lang="eng", desc="iTunNORM", text=" 00000A2B 0000097C 00003D9A"),
                            id3.COMM(encoding=3, lang="eng", desc="", text="the plain comment")])
    edge_mutagen("comm-described-only", "only a described comment",
                 basic() + [id3.COMM(encoding=0, lang="eng", desc="iTunPGAP", text="0")])
    edge_mutagen("comm-lang-xxx", "plain comment in language XXX and one in deu",
                 basic() + [id3.COMM(encoding=3, lang="XXX", desc="", text="unknown language"),
                            id3.COMM(encoding=3, lang="deu", desc="", text="Deutsch")])
    # Genre forms.
    for i, g in enumerate(["(17)", "17", "Rock", "(17)Rock", "Progressive Rock", "(4)(17)", "(RX)", "(CR)",
                           "Chiptune", "(255)", "(31)Trance", "Psychedelic", "Dancehall", "A Cappella",
                           "(9)Metal", "rock", "Hip-Hop", "((17)", "Synthpop", "255", "(17)(Weird)", "(131)", "(147)"]):
        for version in (3, 4):
            edge_mutagen(f"genre-{i:02}-v2{version}", f"genre {g!r} in v2.{version}",
                         basic(enc=1 if version == 3 else 3, genre=g), version=version)
    # Track and disc forms.
    for i, t in enumerate(["3/12", "03", " 7 ", "3/", "/12", "12/3", "0", "A3", "2 of 10", "65536", "256", "300/400"]):
        edge_mutagen(f"track-{i:02}", f"track {t!r}", basic(track=t) + [id3.TPOS(encoding=3, text=t)])
    # Year forms.
    for i, y in enumerate(["2001-05-03T10:20", "1999-12", "  1987", "c. 1970", "20010", "99"]):
        edge_mutagen(f"year-{i:02}", f"date {y!r} in v2.4", basic(year=y))
    # TXXX case and a second TXXX.
    edge_mutagen("txxx-lowercase", "txxx description in lower case",
                 basic() + [id3.TXXX(encoding=3, desc="replaygain_track_gain", text="-1.11 dB"),
                            id3.TXXX(encoding=3, desc="REPLAYGAIN_ALBUM_GAIN", text="-2.22 dB")])
    edge_mutagen("tpe2-tpos-tcom", "TPE2, TPOS 2/3, TCOM, TXXX in v2.3", basic(enc=1) +
                 [id3.TPE2(encoding=1, text="Orchestra Ünd Chor"), id3.TPOS(encoding=1, text="2/3"),
                  id3.TCOM(encoding=1, text="Sibelius"),
                  id3.TXXX(encoding=1, desc="REPLAYGAIN_TRACK_GAIN", text="+3.00 dB")], version=3)
    # ID3v1 only, Windows-1252 and others.
    edge_raw("v1-cp1252", "ID3v1.1 Windows-1252 'Café Müller'",
             tail=v1("Café Müller", "Pina Bausch", "Tanztheater", "1978", "Wuppertal", 3, 32))
    edge_raw("v1-cp1252-dash", "ID3v1 with Windows-1252 en dash and euro sign",
             tail=v1("Beyoncé – Déjà vu", "Café “del” Mar", "€uro Hits", "2006", "œuvre ‰", 1, 13))
    edge_raw("v1-utf8", "ID3v1 holding UTF-8 (as ffmpeg writes it)",
             tail=v1("Café Müller", "Björk", "Ça va", "2001", "UTF-8 bytes", 2, 13, codec="utf-8"))
    edge_raw("v1-plain", "ID3v1.0 without track, spaces padded",
             tail=b"TAG" + b"Space Padded".ljust(30) + b"Artist".ljust(30) + b"Album".ljust(30) + b"1985" +
             b"comment".ljust(30) + bytes([17]))
    edge_raw("v1-genre-255", "ID3v1 with genre 255 and a full 30-byte title",
             tail=v1("T" * 30, "A" * 30, "B" * 30, "2010", "C" * 28, 30, 255))
    edge_raw("v1-genre-high", "ID3v1 with genre 147 (SynthPop, a Winamp extension)",
             tail=v1("Synth", "Pop", "Genres", "1984", "", 5, 147))
    edge_raw("v1-genre-200", "ID3v1 with genre 200", tail=v1("Unknown Genre", "X", "Y", "1990", "", 1, 200))
    # Both tags: v2 lacks fields that v1 has.
    edge_mutagen("both-partial", "v2.4 title and artist only; v1 has every field",
                 [id3.TIT2(encoding=3, text="V2 Title"), id3.TPE1(encoding=3, text="V2 Artist")],
                 then=append(v1("V1 Title", "V1 Artist", "V1 Album", "1999", "V1 comment", 9, 0)))
    edge_mutagen("both-full", "v2.3 and v1 disagree everywhere", basic(enc=1, title="Zwei", artist="Zwo"),
                 version=3, then=append(v1("One", "Uno", "Eins", "1911", "v1", 1, 1)))
    # Raw tags that no writer here makes on purpose.
    edge_raw("v22", "ID3v2.2 tag (TT2, TP1, TAL, TYE, TRK, TCO, COM)", head=raw_tag(2, [
        raw_frame(2, "TT2", text(0, "Two Two Title")), raw_frame(2, "TP1", text(1, "Zwei Zwei Künstler")),
        raw_frame(2, "TAL", text(0, "v2.2 Album")), raw_frame(2, "TYE", text(0, "1998")),
        raw_frame(2, "TRK", text(0, "5/9")), raw_frame(2, "TCO", text(0, "(13)")),
        raw_frame(2, "COM", b"\0eng\0v2.2 comment"), raw_frame(2, "TP2", text(0, "Band 22")),
        raw_frame(2, "TPA", text(0, "1/2")), raw_frame(2, "TCM", text(0, "Comp 22")),
        raw_frame(2, "TXX", b"\0REPLAYGAIN_TRACK_GAIN\0-4.00 dB")]))
    edge_raw("v23-utf8", "UTF-8 (encoding 3) inside a v2.3 tag", head=raw_tag(3, [
        raw_frame(3, "TIT2", text(3, "Ünïcödé in 2.3")), raw_frame(3, "TPE1", text(3, "Пётр")),
        raw_frame(3, "TALB", text(0, "Plain"))]))
    edge_raw("utf16-no-bom", "UTF-16 text without a BOM (big-endian bytes)", head=raw_tag(3, [
        raw_frame(3, "TIT2", b"\x01" + "No BOM".encode("utf-16-be")), raw_frame(3, "TPE1", text(1, "With BOM"))]))
    edge_raw("utf16-be-bom", "UTF-16 with a big-endian BOM", head=raw_tag(3, [
        raw_frame(3, "TIT2", b"\x01\xfe\xff" + "Big Endian Ä".encode("utf-16-be")),
        raw_frame(3, "TPE1", b"\x01\xff\xfe" + "Little Endian Ö".encode("utf-16-le"))]))
    edge_raw("lone-surrogate", "UTF-16 title holding a lone high surrogate", head=raw_tag(3, [
        raw_frame(3, "TIT2", b"\x01\xff\xfe" + "Lone ".encode("utf-16-le") + b"\x3d\xd8" + "X".encode("utf-16-le")),
        raw_frame(3, "TPE1", text(1, "Surrogate Artist"))]))
    edge_raw("terminators", "texts with NUL terminators and trailing blanks", head=raw_tag(3, [
        raw_frame(3, "TIT2", text(0, "Terminated\0")), raw_frame(3, "TPE1", text(1, "Wide\0") + b"\0"),
        raw_frame(3, "TALB", text(0, "Blanks   ")), raw_frame(3, "TYER", text(0, "1990\0"))]))
    edge_raw("grouping-24", "v2.4 frame with a grouping byte (format flag 0x40)", head=raw_tag(4, [
        raw_frame(4, "TIT2", b"\x07" + text(3, "Grouped Title"), flags=b"\0\x40"),
        raw_frame(4, "TPE1", text(3, "Normal Artist"))]))
    edge_raw("datalen-24", "v2.4 frame with a data length indicator (flag 0x01)", head=raw_tag(4, [
        raw_frame(4, "TIT2", syncsafe(len(text(3, "Length Indicated"))) + text(3, "Length Indicated"),
                  flags=b"\0\x01"), raw_frame(4, "TPE1", text(3, "Plain Artist"))]))
    ct = text(0, "Compressed Title " * 4)
    edge_raw("compressed-23", "v2.3 zlib-compressed TIT2", head=raw_tag(3, [
        raw_frame(3, "TIT2", struct.pack(">I", len(ct)) + zlib.compress(ct), flags=b"\0\x80"),
        raw_frame(3, "TPE1", text(0, "Uncompressed Artist"))]))
    edge_raw("itunes-sizes-24", "v2.4 frames whose sizes are plain 32-bit numbers (frame over 127 bytes)",
             head=raw_tag(4, [raw_frame(4, "TIT2", text(0, "iTunes " * 30), plain_size=True),
                              raw_frame(4, "TPE1", text(0, "After The Big One"), plain_size=True),
                              raw_frame(4, "TALB", text(0, "Album Too"), plain_size=True)]))
    # v2.4 unsynchronises frame by frame: each frame flagged, its size counting the inserted bytes.
    def unsynced(fid, data):
        return raw_frame(4, fid, data.replace(b"\xff", b"\xff\x00"), flags=b"\0\x02")
    body = unsynced("TIT2", text(1, "ÿÿ Unsynced ÿ")) + unsynced("TPE1", text(0, "ÿ\xe0 Artist")) + b"\0" * 16
    edge_raw("unsync-24", "v2.4 tag with unsynchronisation (header flag)",
             head=b"ID3\x04\x00\x80" + syncsafe(len(body)) + body)
    body3 = b"".join([raw_frame(3, "TIT2", text(1, "ÿ Unsync 2.3")),
                      raw_frame(3, "TPE1", text(0, "ÿÿ\xe0"))]).replace(b"\xff", b"\xff\x00") + b"\0" * 8
    edge_raw("unsync-23", "v2.3 tag with unsynchronisation", head=b"ID3\x03\x00\x80" + syncsafe(len(body3)) + body3)
    ext = struct.pack(">I", 6) + b"\0\0" + struct.pack(">I", 0)
    edge_raw("exthdr-23", "v2.3 tag with an extended header", head=raw_tag(3, [
        raw_frame(3, "TIT2", text(0, "Extended Header")), raw_frame(3, "TPE1", text(0, "Ext Artist"))],
        flags=0x40, extra=ext))
    edge_raw("ape-then-v1", "APEv2 tag between audio and ID3v1", tail=(
        b"APETAGEX" + struct.pack("<IIII", 2000, 32, 0, 0xA0000000) + b"\0" * 8 +
        b"APETAGEX" + struct.pack("<IIII", 2000, 32, 0, 0x80000000) + b"\0" * 8 +
        v1("After APE", "APE Artist", "APE Album", "2005", "", 2, 17)))
    edge_raw("two-v2-tags", "two ID3v2 tags in a row; the second one is ignored by most readers",
             head=raw_tag(3, [raw_frame(3, "TIT2", text(0, "First Tag"))]) +
             raw_tag(3, [raw_frame(3, "TIT2", text(0, "Second Tag")), raw_frame(3, "TPE1", text(0, "Second"))]))
    edge_raw("tcon-v24-nul", "v2.4 TCON '17' NUL 'Jazz-Funk'", head=raw_tag(4, [
        raw_frame(4, "TIT2", text(3, "Genre list")), raw_frame(4, "TCON", text(3, "17\0Jazz-Funk"))]))
    edge_raw("tyer-tdat-23", "v2.3 TYER with TDAT and TIME", head=raw_tag(3, [
        raw_frame(3, "TIT2", text(0, "Dated")), raw_frame(3, "TYER", text(0, "1969")),
        raw_frame(3, "TDAT", text(0, "2007")), raw_frame(3, "TIME", text(0, "1200"))]))
    edge_raw("v24-tyer", "v2.4 tag with a v2.3 TYER frame instead of TDRC", head=raw_tag(4, [
        raw_frame(4, "TIT2", text(3, "Old Year Frame")), raw_frame(4, "TYER", text(3, "1994"))]))
    edge_raw("bad-encoding-byte", "text frame with encoding byte 7", head=raw_tag(3, [
        raw_frame(3, "TIT2", b"\x07Weird Encoding"), raw_frame(3, "TPE1", text(0, "Fine"))]))


def main():
    os.makedirs(OUT, exist_ok=True)
    make_base()
    write_id3lib(L1_SETS)
    write_eyed3(SETS)
    write_mid3v2(SETS[::2])
    write_mutagen(SETS)
    write_ffmpeg(SETS)
    write_kid3(SETS[1::2])
    write_lame(SETS)
    write_mp3tag(SETS[::2])
    write_taglib(SETS)
    write_edges()
    with open(os.path.join(OUT, "manifest.tsv"), "w", encoding="utf-8") as f:
        for row in manifest:
            f.write("\t".join(row) + "\n")
    print(f"{len(manifest)} files in {OUT}", file=sys.stderr)


main()
