#!/usr/bin/env python3
"""A whole batch run over a collection of other formats than MPEG, beside
TagLib's own read of the same files in a bare loop, timed in the same run.

    bench/formats_speed.py BUILD/src/app/tracklore [--copies 150] [--runs 15]

Copies every tagged encoder file of tests/data/formats (FLAC, Ogg Vorbis,
Opus, Speex, AAC, ALAC, WAV, AIFF, WMA, WavPack, TrueAudio; not the MP3)
COPIES times into a temporary folder with an M3U playlist of them, then times
in turn, RUNS times each:

  * `tracklore SETTINGS /E` (a one-line body style of tags and format values);
  * a bare loop over the playlist that opens each file with TagLib::FileRef
    and reads its tag and audio properties, as a TagLib program would
    (compiled here with c++ and pkg-config taglib).

Prints the median wall time of each and their ratio.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_speed import headless_env, run  # noqa: E402

TAGLIB_LOOP = r"""
#include <taglib/fileref.h>
#include <taglib/tag.h>
#include <cstdio>
#include <fstream>
#include <string>
int main(int argc, char** argv)
{
    std::ifstream list(argv[1]);
    std::string name;
    long sum = 0;
    while (std::getline(list, name)) {
        if (name.empty() || name[0] == '#') continue;
        TagLib::FileRef file(name.c_str(), true, TagLib::AudioProperties::Average);
        if (file.isNull()) continue;
        if (TagLib::Tag* tag = file.tag())
            sum += tag->title().size() + tag->artist().size() + tag->album().size() + tag->year() + tag->track() +
                   tag->genre().size() + tag->comment().size();
        if (TagLib::AudioProperties* p = file.audioProperties())
            sum += p->lengthInSeconds() + p->bitrate() + p->sampleRate() + p->channels();
    }
    std::printf("%ld\n", sum);
    return 0;
}
"""


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--copies", type=int, default=150)
    parser.add_argument("--runs", type=int, default=15)
    args = parser.parse_args()

    fixtures = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data", "formats")
    originals = sorted(f for f in os.listdir(fixtures)
                       if not f.endswith((".sh", ".mp3")) and not f.startswith("flac-"))
    with tempfile.TemporaryDirectory(prefix="formats_speed.") as folder:
        names = []
        for i in range(args.copies):
            sub = os.path.join(folder, "music", f"{i:04d}")
            os.makedirs(sub)
            for f in originals:
                names.append(shutil.copy(os.path.join(fixtures, f), os.path.join(sub, f)))
        playlist = os.path.join(folder, "all.m3u")
        with open(playlist, "w") as f:
            f.write("\n".join(names) + "\n")
        settings = os.path.join(folder, "Tracklor.ini")
        with open(settings, "w") as f:
            f.write("[Window]\nShowOutputFile=0\nLastOutputFile=" + os.path.join(folder, "songs.txt") +
                    "\n[Misc]\nTagSource=1\n[Input Files]\nFile0=" + playlist + "\nFile0Selected=1\n"
                    "[Template0]\nName=Songs\nExtension=.txt\n"
                    "BodyStyle1=\"%N,L% %Artist,T% - %Title,T% %Codec,T% %Channels,T% %SR,T% %BR,T% %D,T%\"\n"
                    "Selected=1\n")
        loop = os.path.join(folder, "taglib_loop")
        source = loop + ".cpp"
        with open(source, "w") as f:
            f.write(TAGLIB_LOOP)
        flags = subprocess.run(["pkg-config", "--cflags", "--libs", "taglib"], check=True,
                               capture_output=True, text=True).stdout.split()
        subprocess.run(["c++", "-O2", "-o", loop, source] + flags, check=True)
        env = headless_env(folder)

        variants = [("tracklore /E", [args.program, settings, "/E"]), ("TagLib loop", [loop, playlist])]
        times = {label: [] for label, _ in variants}
        for _, argv in variants:
            run(argv, env)  # warm the page cache and the loader
        for _ in range(args.runs):
            for label, argv in variants:
                times[label].append(run(argv, env)[0])

        print(f"{len(names)} files ({len(originals)} formats x {args.copies}), {args.runs} runs each; median wall time")
        medians = {label: statistics.median(t) for label, t in times.items()}
        for label, median in medians.items():
            print(f"  {median * 1000:9.1f} ms  {label}")
        print(f"  /E / TagLib loop: {medians['tracklore /E'] / medians['TagLib loop']:.2f}")


if __name__ == "__main__":
    main()
