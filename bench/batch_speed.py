#!/usr/bin/env python3
"""A whole batch run over a synthetic collection, beside the baselines a user
would compare it with, timed in the same run.

    bench/batch_speed.py BUILD/src/app/tracklore [OTHER_TRACKLORE ...]
        [--files 2000] [--runs 15] [--cold] [--distinct N]

Writes FILES tagged MP3 files (an ID3v2 block of padding, 128 kbit/s frames,
an ID3v1 tag) and an M3U playlist of them into a temporary folder, then times
in turn, RUNS times each, interleaved so that every variant sees the same
machine load:

  * `tracklore SETTINGS /E` of every program given (a one-line body style);
  * a minimal reader that opens each file, reads its first 4 KB and its last
    128 bytes and closes it (compiled from C here with cc);
  * mp3info over the files, when it is installed;
  * `tracklore --version` beside /bin/true.

With --cold the page cache is dropped before every timed run (which needs
root; without it the script says so and ends), so that each file comes from
the disk as after a reboot; the batch runs are then also timed with the
read-ahead turned off (TRACKLORE_READ_AHEAD=0), the program reading one file
after another as the minimal reader does. With --distinct N only N files are
written and the rest are hard links to them, so that a collection of a
million names fits on a small disk (--files 1000000 --distinct 2000 --runs 1).

Prints the median wall time of each variant, its ratio to the minimal
reader, and the peak resident memory of the batch runs. Each run of the
program gets its own runtime folder, so a window of the same user that is
open does not stop it. The collection is written under $BATCH_SPEED_DIR when
set (the disk to measure), else in the system's temporary folder.
"""
import argparse
import os
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time

MINIMAL_READER = r"""
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>
int main(int argc, char** argv)
{
    FILE* list = fopen(argv[1], "r");
    char name[4096], head[4096], tail[128];
    long sum = 0;
    while (fgets(name, sizeof name, list)) {
        name[strcspn(name, "\r\n")] = 0;
        if (!name[0] || name[0] == '#') continue;
        int fd = open(name, O_RDONLY);
        if (fd < 0) continue;
        sum += read(fd, head, sizeof head);
        off_t size = lseek(fd, 0, SEEK_END);
        sum += pread(fd, tail, sizeof tail, size - 128);
        close(fd);
    }
    printf("%ld\n", sum);
    return 0;
}
"""


def synchsafe(n):
    return bytes([(n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F])


def mp3_bytes(index, id3v2_padding, frames):
    # MPEG-1 Layer III, 128 kbit/s, 44.1 kHz, no padding: 417 bytes a frame.
    header = bytes([0xFF, 0xFB, 0x90, 0x00])
    frame = header + bytes(417 - 4)
    id3v2 = b"ID3\x03\x00\x00" + synchsafe(id3v2_padding) + bytes(id3v2_padding)
    tag = (b"TAG" + f"Song {index}".encode().ljust(30, b"\0") +
           f"Artist {index // 20}".encode().ljust(30, b"\0") +
           f"Album {index // 200}".encode().ljust(30, b"\0") + b"1999" + bytes(30) + bytes([index % 80]))
    return id3v2 + frame * frames + tag


def write_collection(folder, count, id3v2_padding, frames, distinct=None):
    names = []
    distinct = count if distinct is None else max(1, min(distinct, count))
    for i in range(count):
        sub = os.path.join(folder, "music", f"Artist {i // 20}")
        if i % 20 == 0:
            os.makedirs(sub, exist_ok=True)
        name = os.path.join(sub, f"{i:05d} song.mp3")
        if i < distinct:
            with open(name, "wb") as f:
                f.write(mp3_bytes(i, id3v2_padding, frames))
        else:
            os.link(names[i % distinct], name)
        names.append(name)
    playlist = os.path.join(folder, "all.m3u")
    with open(playlist, "w") as f:
        f.write("\n".join(names) + "\n")
    settings = os.path.join(folder, "Tracklor.ini")
    with open(settings, "w") as f:
        f.write("[Window]\nShowOutputFile=0\nLastOutputFile=" + os.path.join(folder, "songs.txt") +
                "\n[Input Files]\nFile0=" + playlist + "\nFile0Selected=1\n"
                "[Template0]\nName=Songs\nExtension=.txt\n"
                "BodyStyle1=\"%N,L% %Artist,T% - %Title,T% (%DF,T%)%NL%\"\nSelected=1\n")
    return names, playlist, settings


def headless_env(folder):
    """The environment of a batch run: a runtime folder of its own (so that a
    window of the same user does not stop it) and no display."""
    runtime = os.path.join(folder, "runtime")
    os.mkdir(runtime, 0o700)
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime)
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    return env


DROP_CACHES = "/proc/sys/vm/drop_caches"


def can_drop_caches():
    return os.access(DROP_CACHES, os.W_OK)


def drop_caches():
    """Writes dirty pages out and drops the page cache, dentries and inodes."""
    os.sync()
    with open(DROP_CACHES, "w") as f:
        f.write("3\n")


def run(argv, env=None, cold=False):
    """Wall seconds and peak resident kilobytes of one run."""
    if cold:
        drop_caches()
    start = time.perf_counter()
    proc = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)
    _, status, usage = os.wait4(proc.pid, 0)
    elapsed = time.perf_counter() - start
    err = proc.stderr.read().decode(errors="replace")
    proc.stderr.close()
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{' '.join(argv)} failed ({os.waitstatus_to_exitcode(status)}): {err}")
    return elapsed, usage.ru_maxrss


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("programs", nargs="+")
    parser.add_argument("--files", type=int, default=2000)
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--id3v2", type=int, default=16000, help="bytes of ID3v2 padding before the audio")
    parser.add_argument("--frames", type=int, default=100)
    parser.add_argument("--cold", action="store_true", help="drop the page cache before every timed run")
    parser.add_argument("--distinct", type=int, help="write this many files and hard links for the rest")
    args = parser.parse_args()
    if args.cold and not can_drop_caches():
        print(f"--cold needs to write {DROP_CACHES} (root); cold runs skipped")
        return

    # The collection lies beside the build (on the disk under test), not in
    # a temporary file system held in memory.
    with tempfile.TemporaryDirectory(prefix="batch_speed.", dir=os.environ.get("BATCH_SPEED_DIR")) as folder:
        names, playlist, settings = write_collection(folder, args.files, args.id3v2, args.frames, args.distinct)
        reader = os.path.join(folder, "minimal_reader")
        source = reader + ".c"
        with open(source, "w") as f:
            f.write(MINIMAL_READER)
        subprocess.run(["cc", "-O2", "-o", reader, source], check=True)
        env = headless_env(folder)

        one_at_a_time = dict(env, TRACKLORE_READ_AHEAD="0")
        variants = []
        for i, program in enumerate(args.programs):
            label = f"[{i}] {program}"
            variants.append((f"/E        {label}", [program, settings, "/E"], True, env))
            if args.cold:
                variants.append((f"/E, no read-ahead {label}", [program, settings, "/E"], True, one_at_a_time))
            variants.append((f"--version {label}", [program, "--version"], False, env))
        variants.append(("minimal reader", [reader, playlist], False, env))
        variants.append(("/bin/true", ["/bin/true"], False, env))
        mp3info = shutil.which("mp3info")
        if mp3info and len(names) <= 10000:
            variants.append(("mp3info", [mp3info, "-p", "%a %t %S\n"] + names, False, env))

        times = {label: [] for label, _, _, _ in variants}
        peaks = {label: 0 for label, _, _, _ in variants}
        if not args.cold:
            for _, argv, _, variant_env in variants:
                run(argv, variant_env)  # warm the page cache and the loader
        for _ in range(args.runs):
            for label, argv, _, variant_env in variants:
                elapsed, peak = run(argv, variant_env, args.cold)
                times[label].append(elapsed)
                peaks[label] = max(peaks[label], peak)

        state = "cold (page cache dropped before each run)" if args.cold else "warm"
        distinct = f", {args.distinct} distinct" if args.distinct else ""
        print(f"{args.files} files{distinct}, {state}, {args.runs} runs each; "
              "median wall time, ratio to the minimal reader, peak memory")
        baseline = statistics.median(times["minimal reader"])
        for label, _, batch, _ in variants:
            median = statistics.median(times[label])
            memory = f"  {peaks[label] / 1024:7.1f} MB" if batch else ""
            print(f"  {median * 1000:9.1f} ms  {median / baseline:5.2f}x{memory}  {label}")


if __name__ == "__main__":
    main()
